/*
 * Lays one catalogue object on the map and lets it return some time after it is picked up. Init
 * takes the position from the save if the object was already placed, else from the file. Spawn
 * goes through a row of checks, lays the object and records its tile in the save. HasBeenPickedUp
 * clears that record and sets m_Remaining, which must be back at 0 or below before Spawn places
 * again.
 */
#include "game/c_SpawnList.h"

#include <algorithm>

#include "game/CatalogueMath.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"

c_SpawnList::c_SpawnList(int id) : c_SpawnPoint(id) {}

s_SpawnState& c_SpawnList::Saved() const {
    // Without player state (tools) the spawn keeps a state of its own that nothing saves.
    static s_SpawnState unsaved{};
    return g_UserData ? g_UserData->m_BigData.m_SpawnObjects[id] : unsaved;
}

void c_SpawnList::Init(const char* mapName, unsigned objectId, int x, int y, int fileTimer, bool random,
                       bool night) {
    c_ObjectList* type = g_Game ? g_Game->FindObject(static_cast<int>(objectId)) : nullptr;
    Init(mapName, type, x, y, fileTimer, random, night);
    // The other Init stores 0 for an unknown type; setting the id again lets Spawn report the one
    // that was asked for.
    ObjectId = static_cast<int>(objectId);
}

void c_SpawnList::Init(const char* mapName, c_ObjectList* type, int x, int y, int fileTimer, bool random,
                       bool night) {
    AssignMap(mapName);
    ObjectId = type ? type->id : 0;
    m_ObjectType = type;
    const s_SpawnState& saved = Saved();
    if (saved.m_Placed) {
        posX = saved.m_PosX;
        posY = saved.m_PosY;
        if (posX == 0 && posY == 0) CatalogueStat("SpawnObjectInitAt0", ObjectId);
    } else {
        posX = x;
        posY = y;
    }
    // A timer of -1 becomes kNever for day spawns only; night spawns keep the -1.
    timer = (fileTimer == -1 && !night) ? kNever : fileTimer;
    m_Remaining = static_cast<float>(saved.m_Timer);
    posRandom = random;
    Time = night;
}

void c_SpawnList::InitTiles(rapidxml::xml_node<>* spawn) {
    size_t count = 0;
    // Counting first lets the list grow in one allocation.
    c_CatalogueReader::ForEachFrom(spawn, "tilePossible", [&](rapidxml::xml_node<>*) { ++count; });
    m_Tiles.reserve(m_Tiles.size() + count);
    c_CatalogueReader::ForEachFrom(spawn, "tilePossible", [&](rapidxml::xml_node<>* tile) {
        // A child without a name adds nothing (the reader reports it).
        if (const char* name = c_CatalogueReader::Text(tile, "id")) m_Tiles.emplace_back(name);
    });
}

// A Max of -1 sets no limit. Needs g_UserData when the type has one.
bool c_SpawnList::MayPlace() const {
    return !(m_ObjectType && m_ObjectType->Max != -1 && g_UserData->GetNbGathered(ObjectId) >= m_ObjectType->Max);
}

void c_SpawnList::Spawn() {
    if (!g_Game || !g_UserData) return;
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    if (!links.OnCurrentMap(map)) return;
    // Object 50 becomes 470 and 68 becomes 488. m_ObjectType keeps the type from Init, which is
    // why the type to lay is looked up by ObjectId further down.
    if (ObjectId >= 50 && ObjectId <= 68 && !m_Raised) {
        ObjectId += 420;
        m_Raised = true;
    }
    if (id >= 750 && id <= 754) return;
    if (m_Remaining > 0) return;
    if (Time && !IsNight()) return;
    if (Condition != -1 && !g_UserData->HasCondition(Condition)) return;

    s_SpawnState& saved = Saved();
    int column = posX, row = posY;
    // A random spawn that is already placed goes back to its saved tile, so loading a game does
    // not move the object.
    if (posRandom) {
        if (saved.m_Placed) {
            column = saved.m_PosX;
            row = saved.m_PosY;
        } else if (!links.FindRandomTile(m_Tiles, column, row, m_HasCorner, topleftX, topleftY, bottomrightX,
                                         bottomrightY, 0, false)) {
            // No free tile now: nothing is placed and the spawn tries again at its next turn. The
            // statistic that used to follow the object laid on (0, 0) in this case is said once.
            if (!m_ReportedNoTile) {
                m_ReportedNoTile = true;
                CatalogueStat("SpawnObjectAt0", ObjectId);
            }
            return;
        }
    }
    // Keeps an object from appearing under the player. Timers of -1 or from 10000 up skip this
    // test and are placed anyway.
    int playerColumn = 0, playerRow = 0;
    if (links.PlayerTile(playerColumn, playerRow) && column == playerColumn && row == playerRow && timer != -1 &&
        timer < 10000)
        return;
    s_MapCell cell;
    // A tile outside the map cannot take the object (a damaged save or a bad position).
    if (!links.MapCell(column, row, cell) || cell.HasObject) return;
    c_ObjectList* type = g_Game->FindObject(ObjectId);
    if (!type) {
        if (m_ReportedUnknown) return;
        m_ReportedUnknown = true;
        CatalogueStat("UnknownCatalogueID", "object spawn " + std::to_string(id) + " places unknown object " +
                                                std::to_string(ObjectId));
        return;
    }
    // The save is written only after the last check, so each early return above leaves it
    // unchanged.
    links.LayObject(this, type, column, row, type->GiveAmount);
    if (column == 0 && row == 0) CatalogueStat("SpawnObjectAt0", ObjectId);
    posX = column;
    posY = row;
    m_Remaining = 0;
    saved.m_Placed = 1;
    // Tiles are saved as bytes, so columns and rows must stay within 0 to 255.
    saved.m_PosX = static_cast<uint8_t>(column);
    saved.m_PosY = static_cast<uint8_t>(row);
}

void c_SpawnList::HasBeenPickedUp() {
    m_Remaining = static_cast<float>(timer);
    // Spreads the returns by up to 5 seconds either way: a timer of 15 gives 10 to 20. Shorter
    // timers stay exact. The save gets the timer without this shift.
    if (timer >= 15) m_Remaining += static_cast<float>(c_CatalogueLinks::current().Rand() % 11 - 5);
    if (!g_UserData) return;
    s_SpawnState& saved = Saved();
    saved.m_Placed = 0;
    saved.m_PosX = 0;
    saved.m_PosY = 0;
    saved.m_Timer = timer;
}
