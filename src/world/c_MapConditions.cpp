// Condition tiles (alternative cells copied into the grid when the world conditions they name are
// set) and the other edits of the grids.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/Scales.h"
#include "core/Statistics.h"
#include "core/c_Localization.h"
#include "core/ui/c_Interface.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

// Without user data no condition counts as set.
bool conditionSet(int condition) { return g_UserData && g_UserData->HasCondition(condition); }

// Images whose animation plays once, slower: doors and chests that open.
bool playsOnce(const std::string& image) {
    // Plain digits, six at most, keep atoi within range and stop a name such as "1460_a" from
    // passing as 1460.
    if (image.empty() || image.size() > 6 || image.find_first_not_of("0123456789") != std::string::npos) return false;
    const int n = std::atoi(image.c_str());
    return (n >= 1459 && n <= 1467) || (n >= 1908 && n <= 1913) || n == 14652 || n == 14653;
}

// The cell the player faces.
bool facedCell(int& column, int& row) {
    if (!g_Player) return false;
    static constexpr int kStepX[4] = {0, 1, 0, -1};
    static constexpr int kStepY[4] = {-1, 0, 1, 0};
    const int d = g_Player->m_Direction;
    // A direction outside 0 to 3 yields the player's own cell. The outputs stay untouched when
    // there is no player.
    column = g_Player->m_PlayerPosX + (d >= 0 && d < 4 ? kStepX[d] : 0);
    row = g_Player->m_PlayerPosY + (d >= 0 && d < 4 ? kStepY[d] : 0);
    return true;
}

}  // namespace

// A tile of one condition is compared with the id and does not check that the condition is set;
// that is left to the caller. Its object must agree too, unless -1 is passed or the tile is a
// Button. A tile of several conditions ignores both arguments and needs each of them set: {5, 9}
// matches under any id once 5 and 9 are set.
bool c_Map::matches(const c_Tile& tile, int id, int object) const {
    const s_ConditionData* d = tile.m_ConditionData;
    if (!d || d->m_Conditions.empty()) return false;
    if (d->m_Conditions.size() == 1) return d->m_Conditions[0] == id && (object == -1 || d->object == object || d->Button);
    for (int16_t c : d->m_Conditions)
        if (!conditionSet(c)) return false;
    return true;
}

// Sorts the condition tiles by how they match: those of one condition under its id, those of
// several in a single list. Indices are pushed in rising order, and the merge in
// SetConditionsTiles relies on that. Tiles without conditions enter neither list.
void c_Map::indexConditionTiles() {
    m_SingleTiles.clear();
    m_MultiTiles.clear();
    for (size_t i = 0; i < m_ConditionTiles.size(); ++i) {
        const s_ConditionData* d = m_ConditionTiles[i]->m_ConditionData;
        if (!d || d->m_Conditions.empty()) continue;
        if (d->m_Conditions.size() == 1)
            m_SingleTiles[d->m_Conditions[0]].push_back(static_cast<uint32_t>(i));
        else
            m_MultiTiles.push_back(static_cast<uint32_t>(i));
    }
    m_IndexedTiles = m_ConditionTiles.size();
}

bool c_Map::SetConditionsTiles(int condition, int object, bool noReload) {
    if (m_ConditionTiles.empty()) return false;
    // A changed count is what triggers the rebuild; editing the conditions of a listed tile in
    // place leaves the index as it was.
    if (m_IndexedTiles != m_ConditionTiles.size()) indexConditionTiles();
    // The ids of the pass: every set condition, or the one asked for whether it is set or not.
    int first = condition, last = condition;
    // Narrows the pass to the lowest and highest set ids. The end must be a set id, because tiles
    // of several conditions are applied at the last one and unset ids are skipped. With 3, 40 and
    // 90 set, the pass runs from 3 to 90 and those tiles go at 90.
    if (condition == -1) {
        first = -1;
        for (int c = 0; c < BigData::kConditions; ++c)
            if (conditionSet(c)) {
                if (first < 0) first = c;
                last = c;
            }
        // With nothing set, no tile of several conditions could match either.
        if (first < 0) return false;
    }
    bool applied = false;
    auto apply = [&](uint32_t index, int id) {
        c_Tile* tile = m_ConditionTiles[index];
        if (!matches(*tile, id, object)) return;
        // The base layer receives the condition asked for, not the id of the pass, so a full pass
        // hands it -1 and shows no explanation text.
        if (tile->m_OnLayer2)
            applyToLayer2(*tile);
        else
            applyToBase(*tile, condition);
        applied = true;
    };
    static const std::vector<uint32_t> kNone;
    // Within an id the tiles go in list order. A tile of several conditions matches at every id of
    // the pass; it is applied once, at the last id, where its last application used to fall: the
    // cell ends the same, without taking the tile again for each set condition.
    for (int c = first; c <= last; ++c) {
        if (condition == -1 && !conditionSet(c)) continue;
        auto found = m_SingleTiles.find(c);
        const std::vector<uint32_t>& singles = found == m_SingleTiles.end() ? kNone : found->second;
        const std::vector<uint32_t>& multis = c == last ? m_MultiTiles : kNone;
        size_t i = 0, j = 0;
        // Merges two rising index lists: singles {2, 7} and multis {5} are applied as 2, 5, 7.
        // Order matters when several tiles name the same cell, since the later one overwrites the
        // earlier.
        while (i < singles.size() || j < multis.size()) {
            if (j == multis.size() || (i < singles.size() && singles[i] < multis[j]))
                apply(singles[i++], c);
            else
                apply(multis[j++], c);
        }
    }
    // The grid is changed by now; this refreshes what is displayed. The current map reloads around
    // the player, map 0 around the saved outside position, and any other map keeps just the grid
    // change.
    if (applied && !noReload) {
        if (g_Game && g_Game->m_CurrentMap == this) {
            if (g_Player) ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, false);
        } else if (id == 0 && g_UserData) {
            ReloadTiles(g_UserData->OutsideMapPosX, g_UserData->OutsideMapPosY, false);
        }
    }
    return applied;
}

// Copies a condition tile onto the grid cell at its position; the source stays unchanged in the
// list and can be applied again. It must have passed matches, because its condition data is
// dereferenced and its first condition read without a check.
void c_Map::applyToBase(const c_Tile& from, int condition) {
    c_Tile* to = TileAt(from.m_PosX, from.m_PosY);
    if (!to) return;
    // The cell leaves the layer and the displayed set together, so the two agree. It is detached,
    // not destroyed, and the end of this method puts it back if the source must stay visible.
    if (to->MustKeepVisible || from.MustKeepVisible) {
        if (to->getParent() == m_TileLayer) m_TileLayer->removeChild(to, false);
        m_DisplayedTiles.erase(to);
    }
    if (to->m_SpecialInfo && to->m_SpecialInfo->condition != -1 && to->m_SpecialInfo->m_RequirementBadge)
        to->m_SpecialInfo->m_RequirementBadge->setVisible(true);

    const s_ConditionData& src = *from.m_ConditionData;
    s_ConditionData& dst = to->Conditions();
    // Just the first condition is passed on: a source of {5, 9} records 5 on the cell.
    dst.AddConditionOnce(src.m_Conditions.front());
    dst.object = src.object;
    to->Sleep = from.Sleep;
    to->block = from.block;
    to->m_FileBlock = from.m_FileBlock;
    to->nomonster = from.nomonster;
    to->m_OnLayer2 = from.m_OnLayer2;
    dst.Button = src.Button;
    dst.StepOver = src.StepOver;
    dst.spell = src.spell;

    c_TileSpecialInfo& info = to->Info();
    // A source without special info resets both to -1, so a cell that accepted condition 30 stops
    // accepting it.
    info.AcceptCondition = from.m_SpecialInfo ? from.m_SpecialInfo->AcceptCondition : -1;
    info.WorkbenchTool = from.m_SpecialInfo ? from.m_SpecialInfo->WorkbenchTool : -1;

    to->setGlobalZOrder(from.getGlobalZOrder());
    to->m_AnimDuration = 2;
    if (playsOnce(from.m_ImageName)) {
        to->m_AnimLoop = false;
        to->m_AnimDuration = 1.5f;
    }
    to->SetImage(from.m_ImageName.c_str());
    // The number follows the image: "120" gives 120, while a name that does not start with digits
    // gives 0.
    to->m_TileNumber = std::atoi(from.m_ImageName.c_str());
    RenameCell(to, from.getName());

    dst.GiveItem = src.GiveItem;
    dst.Amount = src.Amount;
    dst.removecondition = src.removecondition;

    if (!from.m_SpecialInfo) {
        to->DoT = from.DoT;
        if (to->DoT) {
            info.m_DotDamage = 0;
            if (info.m_DotSprite) {
                // The sprite leaves its parent before it is deleted, and the pointer is cleared so
                // that a later application cannot delete it twice.
                info.m_DotSprite->removeFromParentAndCleanup(true);
                delete info.m_DotSprite;
                info.m_DotSprite = nullptr;
            }
        }
    } else if (from.m_SpecialInfo->m_DotSprite) {
        // The source keeps its own sprite; the cell is given the animation name and the damage
        // instead of the pointer.
        to->SetDoT(from.DoT, from.m_SpecialInfo->m_DotDamage, from.m_SpecialInfo->m_DotAnimationName.c_str());
    } else {
        to->DoT = from.DoT;
        if (to->DoT) {
            info.m_DotDamage = from.m_SpecialInfo->m_DotDamage;
            if (info.m_DotSprite) {
                info.m_DotSprite->removeFromParentAndCleanup(true);
                delete info.m_DotSprite;
                info.m_DotSprite = nullptr;
            }
        }
    }

    // Sides without a wall are copied too, so the change can open a passage as well as close one.
    // Arrows read these same walls in flight.
    for (int d = 0; d < 4; ++d) to->SetWall(d, from.Wall(d));
    // A source without a custom box leaves the cell's present box in place.
    if (from.m_HasCustomBox) {
        to->m_BoundingBox = from.GetBoundingBox(-1);
        to->m_HasCustomBox = true;
    }
    if (from.MustKeepVisible) {
        to->MustKeepVisible = true;
        // The parent test avoids adding a cell twice.
        if (!to->getParent()) m_TileLayer->addChild(to);
        m_DisplayedTiles.insert(to);
    }
    // Reached with 590 to 599 when that condition was asked for by itself. Without a localization
    // the key is shown as the text.
    if (condition >= 590 && condition <= 599 && g_Game && g_Game->m_MainInterface) {
        const char* text = g_Localization ? g_Localization->GetString("code_60") : "code_60";
        g_Game->m_MainInterface->SetExplanation(text, -1, -1, false, false);
    }
}

// The upper-layer counterpart of applyToBase, which creates the cell's tile when there is none. It
// copies the picture, name, drawing order, first condition and accepted values, but not blocking,
// walls or damage over time.
void c_Map::applyToLayer2(const c_Tile& from) {
    c_Tile** cell = layer2Slot(from.m_PosX, from.m_PosY);
    if (!cell) return;
    // A reference into the grid, so assigning a new tile below stores it in the map.
    c_Tile*& slot = *cell;
    if (!slot) {
        slot = new c_Tile(from.getName().c_str(), this);
        slot->setGlobalZOrder(0.4f);
        placeOnCell(slot, from.m_PosX, from.m_PosY);
        slot->block = 0;
        slot->m_FileBlock = 0;
        slot->m_AnimDuration = 1;
    } else if (slot->MustKeepVisible || from.MustKeepVisible) {
        if (slot->getParent() == m_SecondLayer) m_SecondLayer->removeChild(slot, false);
        m_DisplayedLayer2.erase(slot);
    }
    c_Tile* to = slot;
    s_ConditionData& dst = to->Conditions();
    dst.AddConditionOnce(from.m_ConditionData->m_Conditions.front());
    dst.object = from.m_ConditionData->object;
    to->m_OnLayer2 = from.m_OnLayer2;
    c_TileSpecialInfo& info = to->Info();
    info.AcceptCondition = from.m_SpecialInfo ? from.m_SpecialInfo->AcceptCondition : -1;
    info.WorkbenchTool = from.m_SpecialInfo ? from.m_SpecialInfo->WorkbenchTool : -1;
    to->setGlobalZOrder(from.getGlobalZOrder());
    to->SetImage(from.m_ImageName.c_str());
    to->setName(from.getName());
    to->m_TileNumber = std::atoi(from.m_ImageName.c_str());
    if (from.MustKeepVisible) {
        to->MustKeepVisible = true;
        if (!to->getParent()) m_SecondLayer->addChild(to);
        m_DisplayedLayer2.insert(to);
    }
}

// Returns the first single-condition tile that answers to what the given tile accepts. The result
// is the entry in the condition list, not a grid cell, and stays owned by the map.
c_Tile* c_Map::GetConditionTile(c_Tile* tile) const {
    const int accept = tile && tile->m_SpecialInfo ? tile->m_SpecialInfo->AcceptCondition : -1;
    for (c_Tile* c : m_ConditionTiles) {
        const s_ConditionData* d = c->m_ConditionData;
        if (d && d->m_Conditions.size() == 1 && d->m_Conditions[0] == accept) return c;
    }
    return nullptr;
}

// Finds the first tile that names this condition among several, with the others met as well: for
// {5, 9}, asking for 9 gives the tile once 5 is also set.
c_Tile* c_Map::GetConditionTileWithAllCompleted(int condition) const {
    for (c_Tile* c : m_ConditionTiles) {
        const s_ConditionData* d = c->m_ConditionData;
        if (!d || d->m_Conditions.size() < 2) continue;
        if (std::find(d->m_Conditions.begin(), d->m_Conditions.end(), static_cast<int16_t>(condition)) ==
            d->m_Conditions.end())
            continue;
        if (std::all_of(d->m_Conditions.begin(), d->m_Conditions.end(), [](int16_t c) { return conditionSet(c); }))
            return c;
    }
    return nullptr;
}

// The asked value (object or spell) of the first condition tile on the faced cell that asks for
// one and whose first condition is not met; -1 when none.
template <class Asked>
static int askedOnFacedCell(const std::vector<c_Tile*>& conditionTiles, Asked asked) {
    int column = 0, row = 0;
    if (!facedCell(column, row)) return -1;
    for (const c_Tile* c : conditionTiles) {
        const s_ConditionData* d = c->m_ConditionData;
        if (c->m_PosX != column || c->m_PosY != row || !d || d->m_Conditions.empty() || asked(*d) == -1) continue;
        // A met condition does not end the search. If the first tile on the cell is done and the
        // second still asks for object 12, the answer is 12.
        if (!conditionSet(d->m_Conditions.front())) return asked(*d);
    }
    return -1;
}

int c_Map::GetConditionObject() const {
    return askedOnFacedCell(m_ConditionTiles, [](const s_ConditionData& d) { return int(d.object); });
}

int c_Map::GetConditionSpell() const {
    return askedOnFacedCell(m_ConditionTiles, [](const s_ConditionData& d) { return int(d.spell); });
}

// ---- grid edits --------------------------------------------------------------------------

void c_Map::ReplaceTile(int column, int row, const char* image, float duration) {
    c_Tile* t = TileAt(column, row);
    if (!t || !image) return;
    t->m_AnimLoop = true;
    t->m_AnimDuration = duration;
    t->SetImage(image);
    t->m_TileNumber = std::atoi(image);
    RenameCell(t, std::string("tile_") + image);
    // Set conditions are laid over the grid again, so one that names this cell wins over the image
    // just given. The call also refreshes the display when a tile applies.
    SetConditionsTiles(-1, -1, false);
}

c_Tile* c_Map::GetTileLayer2(int column, int row) const {
    if (!InGrid(column, row)) return nullptr;
    // Cells are stored row by row: column 3, row 2 on a map 20 wide is slot 43. A slot past the
    // end of the vector reads as empty.
    const size_t slot = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(sizeX);
    return slot < layer2.size() ? layer2[slot] : nullptr;
}

// Puts a fresh, non-blocking tile in the upper cell and deletes the previous one, so pointers to
// the old tile become invalid. The grid owns the result, which is not attached to the layer here.
c_Tile* c_Map::CreateTileLayer2(int column, int row, const char* image) {
    c_Tile** cell = layer2Slot(column, row);
    if (!cell) return nullptr;
    c_Tile*& slot = *cell;
    if (slot) {
        if (slot->getParent() == m_SecondLayer) m_SecondLayer->removeChild(slot, false);
        // Erased before the delete, or the displayed set would keep a dangling pointer.
        m_DisplayedLayer2.erase(slot);
        delete slot;
    }
    auto* t = new c_Tile(this);
    placeOnCell(t, column, row);
    t->block = 0;
    t->m_FileBlock = 0;
    t->m_AnimDuration = 2;
    if (image) t->SetImage(image);
    t->setGlobalZOrder(0.4f);
    slot = t;
    return t;
}

void c_Map::RemoveTile2(int column, int row) {
    c_Tile** cell = layer2Slot(column, row);
    if (!cell || !*cell) return;
    c_Tile*& slot = *cell;
    // The object goes first, while the tile that points to it still exists.
    if (slot->m_Object) {
        slot->m_Object->removeFromParentAndCleanup(true);
        delete slot->m_Object;
        slot->m_Object = nullptr;
    }
    slot->removeFromParentAndCleanup(true);
    m_DisplayedLayer2.erase(slot);
    delete slot;
    slot = nullptr;
}

// Makes an object that lies on no cell, so the caller must hand it on or delete it. It starts
// fully transparent.
c_MapObject* c_Map::CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int amount) {
    auto* object = new c_MapObject(spawn, type, amount, nullptr);
    object->SetOpacity(0);
    return object;
}

c_MapObject* c_Map::CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int column, int row, int amount) {
    c_Tile* tile = TileAt(column, row);
    if (!tile || !type) return nullptr;
    // A cell holds one object: a second would orphan the first (and its spawn point's state).
    if (tile->m_Object) {
        // The counter is shared by all maps and limits the reports to ten per run.
        static int s_Reported = 0;
        if (s_Reported++ < 10)
            SendStatistic("BugObjectOnTakenTile", getName() + " " + std::to_string(column) + " " + std::to_string(row));
        return nullptr;
    }
    auto* object = new c_MapObject(spawn, type, amount, nullptr);
    tile->addChild(object);
    tile->m_Object = object;
    object->SetOpacity(0);

    if (type->offsetX == 0 && type->offsetY == 0) return object;
    // The upper part, from which the player's pick-up removes the object; none when it would lie
    // outside the grid.
    const int upperColumn = column + type->offsetX, upperRow = row + type->offsetY;
    c_Tile** cell = layer2Slot(upperColumn, upperRow);
    if (!cell) return object;
    c_Tile*& slot = *cell;
    if (!slot) {
        const int t = g_TileSize * g_GlobalScalingGame;
        auto* upper = new c_Tile(this);
        placeOnCell(upper, upperColumn, upperRow);
        upper->setScale(static_cast<float>(t) / 32.0f);
        upper->block = 0;
        upper->m_FileBlock = 0;
        upper->m_AnimDuration = 2;
        // A transparent carrier: the tile exists to hold the upper part, so it neither blocks nor
        // shows a picture of its own.
        upper->SetImage("item_transparent");
        upper->setGlobalZOrder(0.4f);
        upper->setVisible(true);
        m_SecondLayer->addChild(upper);
        m_DisplayedLayer2.insert(upper);
        slot = upper;
    }
    // A layer-2 cell that holds another object's upper part keeps it.
    if (slot->m_Object) return object;
    const std::string image = type->Resource + "_oy";
    // The upper part carries an amount of 1 whatever the base object holds, and is drawn just
    // above its carrier, 0.45 against 0.4.
    auto* top = new c_MapObject(spawn, type, 1, image.c_str());
    top->setGlobalZOrder(0.45f);
    slot->addChild(top);
    slot->m_Object = top;
    top->SetOpacity(0);
    return object;
}

// Takes the object over: it is either deleted at once or kept in m_PickUps, so the caller must
// drop its own pointers, including a tile's m_Object.
void c_Map::CreateDisapearAnimation(int column, int row, c_MapObject* object) {
    if (!object) return;
    const c_ObjectList* type =
        g_Game && object->m_ObjectType ? g_Game->FindObject(object->m_ObjectType->id) : nullptr;
    // An object the catalogue does not know has no image to fade out: it ends at once.
    if (!type) {
        delete object;
        return;
    }
    m_PickUps.push_back(object);
    object->SetImage(type->ResourceIcon.empty() ? type->Resource.c_str() : type->ResourceIcon.c_str());
    m_SecondLayer->addChild(object);
    object->setGlobalZOrder(1.01f);
    object->setAnchorPoint({0.5f, 0.5f});
    const int t = g_TileSize * g_GlobalScalingGame;
    // Amounts to t / 32: a tile of 64 units gives a scale of 2.
    object->setScale(static_cast<float>(t) * 3.0f / 96.0f);
    object->setPosition(static_cast<float>(column * t), static_cast<float>(row * t));
    object->SetOpacity(0.7f);
    object->setVisible(false);
    object->m_Life = 1.0f;
}
