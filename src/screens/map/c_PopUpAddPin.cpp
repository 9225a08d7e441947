/*
 * Edits a single pin in the user data, identified by its tile. init turns the two opening values
 * into either an existing pin's tile, whose colour and text it loads into the widgets, or the
 * player's tile. SetPinSelected keeps the chosen colour, and the two menu handlers store or remove
 * the pin at the kept tile. Both then close the popup and have the full map rebuild itself.
 */
#include "screens/map/c_PopUpAddPin.h"

#include <string>

#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "input/EditBox.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/map/MapPins.h"
#include "screens/map/c_FullMap.h"

namespace {

const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : " "; }

// A widget added to the layout needs its name here or in kLabels too, or init leaves its Z order
// as it was.
const char* const kWidgets[] = {"menutransparent", "menubackground", "pincolor0", "pincolor1", "pincolor2",
                                "pincolor3",       "pincolor4",      "pinselected", "WritePinBackground",
                                "menuok",          "menucancel",     "menuclose"};
const char* const kLabels[] = {"Title", "menu_PinTextResult", "text_ok", "text_cancel"};

}  // namespace

c_Scene* c_PopUpAddPin::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_PopUpAddPin>(name, value, value2);
}

bool c_PopUpAddPin::init(int value, int value2) {
    c_Menu::init(value, value2);
    c_InterfaceLabel* result = FindLabel("menu_PinTextResult");
    // The prompt doubles as the mark for "no text": MenuItemClick compares the label with this
    // same string.
    if (result) result->setString(text("code_79"));
    c_InterfaceTouch* input = FindTouch("WritePinBackground");
    if (input && input->m_EditBox) input->m_EditBox->setMaxLength(static_cast<int>(kPinTextMax));
    // Over the full map's picture (3) and its contour lines (3.1).
    for (const char* name : kWidgets)
        if (c_Sprite* b = FindButton(name)) b->setGlobalZOrder(4);
    for (const char* name : kLabels)
        if (c_InterfaceLabel* l = FindLabel(name)) l->setGlobalZOrder(4);

    m_Existing = DecodePinPosition(value, value2, m_PosX, m_PosY);
    m_Color = 0;
    // A new pin takes the player's tile, or (0, 0) without a player, whatever position was
    // decoded.
    if (!m_Existing) {
        m_PosX = g_Player ? g_Player->m_PlayerPosX : 0;
        m_PosY = g_Player ? g_Player->m_PlayerPosY : 0;
    } else {
        if (c_InterfaceLabel* title = FindLabel("Title")) title->setString(text("Interface_29"));
        if (g_UserData) {
            for (const MiniMapPin& pin : g_UserData->MiniMapPins) {
                // A pin is matched by both coordinates, and the first match ends the search.
                if (pin.PosX != m_PosX || pin.PosY != m_PosY) continue;
                // A stored colour outside 0 to 4 is shown as 0, so a 7 read from the save selects
                // the first button.
                m_Color = pin.Color >= 0 && pin.Color < kColours ? pin.Color : 0;
                // A pin without text leaves the prompt in the label.
                if (!pin.Text.empty()) {
                    if (result) result->setString(pin.Text);
                    if (input) input->FillTextInputText(pin.Text.c_str());
                }
                break;
            }
        }
    }
    SetPinSelected(m_Color);
    return true;
}

void c_PopUpAddPin::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

void c_PopUpAddPin::SetPinSelected(int colour) {
    // A colour out of range keeps the earlier choice.
    if (colour < 0 || colour >= kColours) return;
    m_Color = colour;
    c_Sprite* mark = FindButton("pinselected");
    c_Sprite* button = FindButton(("pincolor" + std::to_string(colour)).c_str());
    // Moves the mark sideways and leaves its height alone, which suits colour buttons in one row.
    if (mark && button) mark->setPositionX(button->getPositionX());
}

void c_PopUpAddPin::closeAndRebuild() {
    if (!g_SceneManager) return;
    // The pop comes first, and nothing after it reads this popup's members. Without a full map
    // open the popup just closes.
    g_SceneManager->PopMenu(1);
    if (auto* map = dynamic_cast<c_FullMap*>(g_SceneManager->Find("fullmap"))) map->ReloadMap();
}

void c_PopUpAddPin::MenuItemClick(int item) {
    c_Menu::MenuItemClick(item);
    std::string pinText;
    if (c_InterfaceLabel* result = FindLabel("menu_PinTextResult")) pinText = result->getString();
    // An untouched prompt counts as an empty text, so it is not stored as if the player had typed
    // it.
    if (pinText == text("code_79")) pinText.clear();
    if (g_UserData) g_UserData->AddMiniMapPin(m_Color, m_PosX, m_PosY, PinText(pinText).c_str());
    closeAndRebuild();
}

void c_PopUpAddPin::MenuItemInfo(int item) {
    c_Menu::MenuItemInfo(item);
    // The tile alone names the pin, so changes to colour or text made before deleting have no
    // effect.
    if (g_UserData) g_UserData->DestroyMiniMapPin(m_PosX, m_PosY);
    closeAndRebuild();
}
