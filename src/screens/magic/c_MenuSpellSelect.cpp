/*
 * Fills the four attack-spell positions and the MP text, then hands a tap on a learned spell to
 * c_MenuSpell::SelectAttackSpell before the base menu's click handling; drags and unlearned spells
 * are dropped first.
 */
#include "screens/magic/c_MenuSpellSelect.h"

#include "core/c_ScreenFactory.h"
#include "screens/magic/MagicWidgets.h"
#include "screens/magic/c_MenuSpell.h"

using namespace magic;

c_Scene* c_MenuSpellSelect::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MenuSpellSelect>(name, value, value2);
}

bool c_MenuSpellSelect::init(int value, int value2) {
    c_Menu::init(value, value2);
    for (int i = 0; i < 4; ++i) ShowSpellAt(*this, kFirstSelectPosition + i, kAttackSpellAtPosition[i]);
    SetText(FindLabel("MPRemaining"), ManaText());
    return true;
}

void c_MenuSpellSelect::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

void c_MenuSpellSelect::MenuItemClick(int spell) {
    if (Dragged() || !SpellKnown(spell)) return;
    c_MenuSpell::SelectAttackSpell(spell);
    c_Menu::MenuItemClick(spell);
}
