/*
 * Holds the lookups and widget helpers that the magic menus build on. The widget helpers accept
 * null, so the result of FindButton or FindLabel can be passed straight in. The spell and arrow
 * lookups check their index and return null or false outside the range, and the readers of global
 * state have a fallback for when that state is missing.
 */
#include "screens/magic/MagicWidgets.h"

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"

namespace magic {

namespace {

// Indexed by spell id in the order of e_Spell, not by menu position. Adding or moving a spell
// means changing both together.
constexpr const char* kGreyedSpell[kSpellCount] = {
    "spell_run_greyed",     "spell_attack_greyed",   "spell_shock_greyed",    "spell_light_greyed",
    "spell_exit_greyed",    "spell_defense_greyed",  "spell_teleport_greyed", "spell_fireball_greyed",
    "spell_heat_greyed",    "spell_ice_bridge_greyed", "spell_clairvoyance_greyed"};
constexpr const char* kGreyedArrow[kArrowKinds] = {"arrow_1_greyed", "arrow_2_greyed", "arrow_3_greyed"};

}  // namespace

const char* GreyedSpellPicture(int spell) { return spell >= 0 && spell < kSpellCount ? kGreyedSpell[spell] : nullptr; }

// Tells which spells are selected as the current spell instead of taking effect from the menu.
// kAttack is not among them: it is a timed spell.
bool IsAttackSpell(int spell) { return spell == kShock || spell == kFireball || spell == kHeat || spell == kIceBridge; }

bool SpellKnown(int spell) {
    return g_UserData && spell >= 0 && spell < BigData::kSpells && g_UserData->m_BigData.m_SpellKnown[spell] != 0;
}

const char* GreyedArrowPicture(int row) { return row >= 0 && row < kArrowKinds ? kGreyedArrow[row] : nullptr; }

std::string Numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }
std::string RowName(const std::string& prefix, int row) { return prefix + "_" + std::to_string(row); }

void Show(c_Sprite* s, bool on) {
    if (s) s->setVisible(on);
}
void Show(c_InterfaceLabel* l, bool on) {
    if (l) l->setVisible(on);
}
void SetText(c_InterfaceLabel* l, const std::string& text) {
    if (l) l->setString(text);
}
// A null image is ignored too, so the greyed-picture lookups can be passed in without a check.
void SetImage(c_Sprite* s, const char* image) {
    if (s && image) s->SetImage(image);
}
void SetOpacity(c_Sprite* s, float opacity) {
    if (s) s->SetOpacity(opacity);
}
void SetOpacity(c_InterfaceLabel* l, float opacity) {
    if (l) l->SetOpacity(opacity);
}
// Adds the amount to y, so a negative amount moves the widget the other way.
void MoveDown(c_Sprite* s, int by) {
    if (s) s->setPosition(s->getPositionX(), s->getPositionY() + static_cast<float>(by));
}
void MoveDown(c_InterfaceLabel* l, int by) {
    if (l) l->setPosition(l->getPositionX(), l->getPositionY() + static_cast<float>(by));
}

// The caller passes position and spell id separately because they differ: in "menuspell", position
// 1 shows spell 2, so the widgets are "MP1" and "spell1" while cost and picture come from spell 2.
// A known spell keeps the layout's own picture.
void ShowSpellAt(c_Interface& screen, int position, int spell) {
    c_InterfaceLabel* cost = screen.FindLabel(Numbered("MP", position).c_str());
    SetText(cost, std::to_string(g_UserData ? g_UserData->GetSpellMPCost(spell) : 0));
    if (SpellKnown(spell)) return;
    SetImage(screen.FindButton(Numbered("spell", position).c_str()), GreyedSpellPicture(spell));
    Show(screen.FindButton(Numbered("MP_Symbol", position).c_str()), false);
    Show(cost, false);
}

void Explain(const char* key) {
    c_MainInterface* hud = g_Game ? g_Game->m_MainInterface : nullptr;
    // Without a localization table the key itself is shown.
    if (hud) hud->SetExplanation(g_Localization ? g_Localization->GetString(key) : key, -1, -1, false, false);
}

bool Dragged() { return g_Input && g_Input->m_Dragged[0]; }
int PointerMovement() { return g_Input ? g_Input->m_DeltaY[0] : 0; }

void Sound(const char* name) {
    if (g_Sound) g_Sound->playSound(name, 100);
}

std::string ManaText() {
    if (!g_UserData) return "0/0";
    return std::to_string(g_UserData->MP) + "/" + std::to_string(g_UserData->MaxMP);
}

int ScrollStep(int movement, int offset, int bottom) {
    const int scale = g_GlobalScalingInterface > 0 ? g_GlobalScalingInterface : 1;
    // Integer division drops the remainder: a movement of 5 at scale 2 gives a step of 2.
    int step = movement / scale;
    // Stops exactly at the top: offset -10 with a step of 30 gives 10, not 30.
    if (offset + step > 0) step = -offset;
    // This replaces whatever the drag asked for: offset -120 with bottom -100 gives 20. A drag may
    // pass the bottom by one step, and the next call brings it back.
    if (offset < bottom) step = bottom - offset;
    // Also keeps a list still when bottom is above 0: at offset 0 and bottom 5 the step becomes 5,
    // but neither test passes and the result is 0.
    const bool moves = (offset < 0 && step > 0) || (offset > bottom && step < 0);
    return moves ? step : 0;
}

}  // namespace magic
