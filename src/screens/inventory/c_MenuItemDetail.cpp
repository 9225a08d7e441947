/*
 * Fills a popup for one catalogue object and leads on to the quest map. init resets the optional
 * widgets, looks the id up and branches on the object's Type: 5 swaps the icon for a map picture,
 * 22 hands over to SetAmuletStat for the bonus rows. The id stays in m_ItemId, because the later
 * tap in MenuItemClick reads it there and not from its argument.
 */
#include "screens/inventory/c_MenuItemDetail.h"

#include <string>

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/AmuletBonuses.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "screens/hud/HudWidgets.h"

namespace {

// With no catalogue loaded this answers the same lone space as a missing key, so missingText
// treats both cases alike.
const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : " "; }

// The text catalogue answers a lone space for a key it lacks.
bool missingText(const char* t) { return !t || std::string(t) == " "; }

}  // namespace

c_Scene* c_MenuItemDetail::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MenuItemDetail>(name, value, value2);
}

bool c_MenuItemDetail::init(int id, int value2) {
    m_ItemId = id;
    c_Menu::init(id, value2);
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const c_ObjectList* o = g_Game ? g_Game->FindObject(id) : nullptr;
    c_Sprite* icon = FindButton("item_icon");
    c_Sprite* map = FindButton("map_icon");
    c_Sprite* minimap = FindButton("Minimap");

    // Values and names start hidden and SetAmuletStat shows only the rows it fills, so objects
    // that are not amulets never show them.
    for (int k = 1; k <= kBonusRows; ++k) {
        hud::Show(this, hud::Format("BonusImage_%i", k).c_str(), true);
        hud::Show(this, hud::Format("BonusValue_%i", k).c_str(), false);
        hud::Show(this, hud::Format("BonusText_%i", k).c_str(), false);
    }
    hud::Show(this, "ExplanationInvisibility", false);
    if (map) {
        map->setVisible(false);
        map->SetImage("menutransparentbackground");
    }
    if (minimap) minimap->setScale(0.6f * s);

    // The reset above must come first: this early return leaves the bonus texts, the explanation
    // and the map picture hidden. Returning true still opens the popup.
    if (!o) {
        // Some openers pass an id the catalogue lacks: an empty popup, reported, rather than a
        // picture and a name of nothing.
        if (icon) icon->setVisible(false);
        hud::SetText(this, "menu_Title", " ");
        hud::SetText(this, "Desciption", " ");
        if (minimap) minimap->setVisible(false);
        if (g_UserData) g_UserData->SendStat("WrongItemDetail", id);
        return true;
    }

    if (icon) icon->setVisible(true);
    std::string title = text(o->Label.c_str());
    // Object 2 alone gets an amount in front of its name: a label "Gems" would read "75 Gems".
    if (id == 2) title = "75 " + title;
    // The limit counts bytes, not characters, and includes the prefix added above.
    if (title.size() > 99) title.resize(99);
    hud::SetText(this, "menu_Title", title);
    const char* description = text(o->description.c_str());
    // A missing description is reported and the label is not written.
    if (missingText(description)) {
        if (g_UserData) g_UserData->SendStat("MissingDesc", id);
    } else {
        hud::SetText(this, "Desciption", description);
    }
    if (icon) {
        icon->setScale(4 * s);
        icon->m_AnimDuration = 0.5f;
        icon->SetImage(hud::Icon(*o).c_str());
    }

    // Type 5 trades the item icon for the picture "map_<id>", so id 120 shows "map_120", and
    // clears the description written above.
    if (o->Type == 5) {
        if (map) {
            map->setVisible(true);
            map->SetImage(hud::Format("map_%i", id).c_str());
            map->setScale(2 * s);
        }
        if (icon) {
            icon->setVisible(false);
            icon->SetImage("menutransparentbackground");
        }
        hud::SetText(this, "Desciption", "");
        // A HelpPositionX of -1 means the map has no place to show, so its quest map button goes;
        // the journal's map tab tests the same value.
        if (minimap && o->HelpPositionX == -1) minimap->setVisible(false);
    } else if (minimap) {
        minimap->setVisible(false);
    }
    if (minimap) minimap->setScale(0.6f * s);

    if (o->Type == 22) SetAmuletStat("BonusImage", "BonusValue", "BonusText", id);
    return true;
}

// Walks the kAmuletBonuses table, whose rows each name a field of the object, an icon, a text key
// and whether the value is a percentage. k counts filled rows, not table rows: values 0, 5, 0, -3
// fill row 1 with 5 and row 2 with -3, leaving no gaps.
void c_MenuItemDetail::SetAmuletStat(const char* icons, const char* values, const char* names, int id) {
    const c_ObjectList* o = g_Game ? g_Game->FindObject(id) : nullptr;
    if (!o) return;
    int k = 1;
    for (const s_AmuletBonus& row : kAmuletBonuses) {
        const int value = o->*row.field;
        if (value == 0) continue;
        // The layout has three rows: further bonuses have nowhere to go.
        if (k > kBonusRows) break;
        if (c_Sprite* b = FindButton(hud::Format("%s_%i", icons, k).c_str())) {
            b->SetImage(row.icon);
            b->setVisible(true);
        }
        const std::string valueName = hud::Format("%s_%i", values, k);
        // Only positive values need a sign added, since %i prints the minus itself: 5 gives "+5"
        // or "+5%", -3 gives "-3" or "-3%".
        hud::SetText(this, valueName.c_str(), hud::Format(row.percent ? (value > 0 ? "+%i%%" : "%i%%") : (value > 0 ? "+%i" : "%i"), value));
        hud::Show(this, valueName.c_str(), true);
        const std::string nameLabel = hud::Format("%s_%i", names, k);
        // The asterisk on this bonus refers to the explanation line, which init hides and which is
        // shown only when this row is actually written.
        const bool invisibility = row.field == &c_ObjectList::AmuletInv;
        hud::SetText(this, nameLabel.c_str(), invisibility ? hud::Format("%s *", text(row.nameKey)) : std::string(text(row.nameKey)));
        hud::Show(this, nameLabel.c_str(), true);
        if (invisibility) hud::Show(this, "ExplanationInvisibility", true);
        ++k;
    }
}

void c_MenuItemDetail::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

void c_MenuItemDetail::MenuItemClick(int unused) {
    // A finger that is dragging must not count as a tap on the button.
    if (g_Input && g_Input->m_Dragged[0]) return;
    c_Menu::MenuItemClick(unused);
    if (g_SceneManager) g_SceneManager->PushMenu("questmap", m_ItemId, 2, false, nullptr);
}
