/*
 * Greys out the spells not yet learned and scrolls the list with the pointer. A spell's picture
 * and text share one index in their widget names, so both are replaced and moved as a pair.
 */
#include "screens/magic/c_SpellHelp.h"

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "screens/magic/MagicWidgets.h"

using namespace magic;

c_Scene* c_SpellHelp::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_SpellHelp>(name, value, value2);
}

bool c_SpellHelp::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_ScrollOffset = 0;
    for (int k = 0; k < kSpellCount; ++k)
        if (c_Sprite* b = FindButton(Numbered("spell", k).c_str()))
            b->setScale(static_cast<float>(g_GlobalScalingInterface) * 0.5f);
    for (int k = 0; k < kSpellCount; ++k) {
        // Known spells keep the picture and help text they have after the base init.
        if (SpellKnown(k)) continue;
        SetImage(FindButton(Numbered("spell", k).c_str()), GreyedSpellPicture(k));
        SetText(FindLabel(Numbered("spellhelp", k).c_str()),
                g_Localization ? g_Localization->GetString("Spell Not Learned") : "Spell Not Learned");
    }
    return true;
}

void c_SpellHelp::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    if (const int movement = PointerMovement()) InitiateScroll(movement);
}

void c_SpellHelp::InitiateScroll(int movement) {
    const int step = ScrollStep(movement, m_ScrollOffset, kBottomStop);
    if (step == 0) return;
    for (int k = 0; k < kSpellCount; ++k) {
        magic::MoveDown(FindButton(Numbered("spell", k).c_str()), step);
        magic::MoveDown(FindLabel(Numbered("spellhelp", k).c_str()), step);
    }
    // Adds the step actually applied, not the raw movement, because the next ScrollStep is worked
    // out from this offset.
    m_ScrollOffset += step;
}
