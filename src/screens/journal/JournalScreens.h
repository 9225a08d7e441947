// The journal: its three tabs (hints, quests, treasure maps), the quest detail and the hint popup.
// What the tabs share: the quests the log lists, their order and the tab marks.
#pragma once

#include <string>
#include <vector>

class c_Interface;

// Registers the journal's screens with the screen factory.
void RegisterJournalScreens();

namespace journal {

// While the ship voyage runs (condition 223 set, 224 not) only its own people and hints count.
bool OnVoyage();
// The quest each NPC is on now, in NPC order: titled, not repeatable, existing. An NPC with no
// current quest adds nothing.
std::vector<int> LogQuests();
// Sorts quest ids by ascending Level. Equal levels come out in the order this partition gives,
// which is what the log has always shown.
void SortByLevel(std::vector<int>& quests);
// The tab marks of a journal tab: a quest to hand in, a quest open, a treasure map owned.
void ShowMarks(c_Interface* tab);

// How far a dragged list moves for a pointer movement (screen points): it stops at the top
// (offset 0) and springs back to its lowest offset once dragged past it. 0: it does not move.
int DragStep(int offset, int delta, int lowest);

// Small widget helpers: each skips a widget the layout lacks.
void Show(c_Interface* screen, const std::string& name, bool visible);
void SetImage(c_Interface* screen, const std::string& name, const std::string& image);
void SetText(c_Interface* screen, const std::string& name, const std::string& text);
// The text of a catalogue key (the key itself when no catalogue is loaded).
std::string Text(const char* key);
std::string Text(const std::string& key);
// The first pointer is being dragged: taps are not taken.
bool Dragging();
int DragY();
void Click();
void Push(const char* name, int value, int value2, bool keep);

}  // namespace journal
