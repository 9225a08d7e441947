// Small steps the spell, arrow, amulet and level-up screens share: widgets looked up by name and
// changed only when the layout has them, the HUD's message box, the drag guard, and the spell and
// arrow tables the menus show.
#pragma once

#include <string>

#include "core/ui/c_Interface.h"

class c_Sprite;
class c_InterfaceLabel;

namespace magic {

// The eleven spells, by id: 0 run, 1 attack, 2 shock, 3 light, 4 exit, 5 defense, 6 teleport,
// 7 fireball, 8 heat, 9 ice bridge, 10 clairvoyance.
constexpr int kSpellCount = 11;
enum e_Spell { kRun = 0, kAttack, kShock, kLight, kExit, kDefense, kTeleport, kFireball, kHeat, kIceBridge, kClairvoyance };

// The spell each position of "menuspell" shows.
constexpr int kSpellAtPosition[kSpellCount] = {0, 2, 4, 3, 8, 1, 6, 5, 10, 7, 9};
// The positions 4..7 of "menuspellselect" show the four attack spells.
constexpr int kFirstSelectPosition = 4;
constexpr int kAttackSpellAtPosition[4] = {kShock, kHeat, kFireball, kIceBridge};

// The picture of a spell not learned yet; null outside 0..10.
const char* GreyedSpellPicture(int spell);
bool IsAttackSpell(int spell);
bool SpellKnown(int spell);

// Seconds a timed spell lasts.
constexpr double kTimedSpellSeconds = 300.0;
constexpr float kClairvoyanceSeconds = 180.0f;

// The three arrow kinds, one row each in "menuarrow".
constexpr int kArrowKinds = 3;
constexpr int kArrowObject[kArrowKinds] = {375, 377, 378};
const char* GreyedArrowPicture(int row);

// "%s%i" and "%s_%i" names, of any length.
std::string Numbered(const std::string& prefix, int n);
std::string RowName(const std::string& prefix, int row);

// Widgets that are missing leave the screen as it is.
void Show(c_Sprite* s, bool on);
void Show(c_InterfaceLabel* l, bool on);
void SetText(c_InterfaceLabel* l, const std::string& text);
void SetImage(c_Sprite* s, const char* image);
void SetOpacity(c_Sprite* s, float opacity);
void SetOpacity(c_InterfaceLabel* l, float opacity);
void MoveDown(c_Sprite* s, int by);
void MoveDown(c_InterfaceLabel* l, int by);

// A spell's place in a spell menu: the cost label "MP<p>" and, for a spell not learned yet, the
// greyed picture on "spell<p>" with the cost and its symbol "MP_Symbol<p>" hidden.
void ShowSpellAt(c_Interface& screen, int position, int spell);

// The HUD's message box shows the text of a key, with no icon.
void Explain(const char* key);
// An item tap that ends a drag of pointer 0 is no tap.
bool Dragged();
// Pointer 0's vertical movement in this frame.
int PointerMovement();
void Sound(const char* name);
// MP over MaxMP, as "35/60".
std::string ManaText();

// One step of a list dragged in a clipper: the movement in points at the interface scale, held so
// that the offset never rises above 0 and a list already below the bottom stop is pulled back to
// it. The list moves only when the result moves it back toward the range or within it; 0 when it
// does not move.
int ScrollStep(int movement, int offset, int bottom);

}  // namespace magic
