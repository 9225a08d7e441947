/*
 * Lists the arrow kinds and stores the chosen one. init works by row, 0 to 2, and turns a row into
 * an object id through kArrowObject; MenuItemClick receives the object id itself. A kind never
 * owned is greyed out and cannot be chosen, while one owned before but used up stays visible with
 * its count and explains itself when tapped.
 */
#include "screens/magic/c_MenuArrow.h"

#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "screens/magic/MagicWidgets.h"

using namespace magic;

namespace {

// An inventory count of -1 marks an object never owned; 0 means it was owned and none is left.
// Without user data the answer is false, so a true result also guarantees that g_UserData exists.
bool everOwned(int object) {
    return g_UserData && object >= 0 && object < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[object] != -1;
}

}  // namespace

c_Scene* c_MenuArrow::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MenuArrow>(name, value, value2);
}

bool c_MenuArrow::init(int value, int value2) {
    c_Menu::init(value, value2);
    for (int row = 0; row < kArrowKinds; ++row)
        SetText(FindLabel(Numbered("NbLeft", row).c_str()),
                std::to_string(g_UserData ? g_UserData->GetNbInventory(kArrowObject[row]) : 0));
    // With no user data, -1 matches none of the arrow ids, so no row is marked as selected.
    const int current = g_UserData ? g_UserData->CurrentArrow : -1;
    for (int row = 0; row < kArrowKinds; ++row)
        Show(FindButton(("Arrow" + std::to_string(row) + "Selected").c_str()), current == kArrowObject[row]);
    for (int row = 0; row < kArrowKinds; ++row) {
        const int object = kArrowObject[row];
        if (!everOwned(object)) {
            SetImage(FindButton(Numbered("Arrow", row).c_str()), GreyedArrowPicture(row));
            Show(FindLabel(Numbered("ArrowName", row).c_str()), false);
            Show(FindLabel(Numbered("NbLeft", row).c_str()), false);
            Show(FindLabel(Numbered("Damage", row).c_str()), false);
            Show(FindButton(Numbered("epee", row).c_str()), false);
            continue;
        }
        const c_ObjectList* record = g_Game ? g_Game->FindObject(object) : nullptr;
        SetText(FindLabel(Numbered("Damage", row).c_str()), std::to_string(record ? record->Damage : 0));
    }
    return true;
}

void c_MenuArrow::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

void c_MenuArrow::MenuItemClick(int arrow) {
    // everOwned also checks the range of the id and the presence of g_UserData, which the lines
    // below use untested.
    if (Dragged() || !everOwned(arrow)) return;
    if (g_UserData->GetNbInventory(arrow) <= 0) {
        Explain("code_61");
        return;
    }
    // Set before the save so that the new choice is what gets written.
    g_UserData->CurrentArrow = arrow;
    g_UserData->SaveUserData();
    if (g_SceneManager) g_SceneManager->PopMenu(1);
    Explain("code_24");
    c_Menu::MenuItemClick(arrow);
}
