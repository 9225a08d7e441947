/*
 * Holds the player's state in memory: single values in plain fields, and the tables per object,
 * condition, spawn and map in the raw BigData block. Init sets up a new game, with its start place
 * and time read from the game data file. The other methods guard ids given by callers before
 * indexing the block, and pass visible changes on through c_SaveLinks, which can be asked even
 * when no scene or HUD exists. Some setters save at once, while others only change memory.
 */
#include "save/c_UserData.h"

#include <rapidxml.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/Statistics.h"
#include "core/c_DataFile.h"
#include "core/c_XmlText.h"
#include "save/c_SaveLinks.h"

// May be null: c_Chest tests it before it reports.
c_UserData* g_UserData = nullptr;

namespace {

std::string cutName(const char* name) {
    if (!name) return {};
    // strnlen stops at the limit, so an overlong name is cut rather than read to its end.
    size_t n = strnlen(name, c_UserData::kMapNameMax);
    return std::string(name, n);
}

// The start place of a new game from the game data file: root/gamedata/playerpos and startingtime.
// A file without them gives the road tile of the outside map at dawn's first hour and a report.
void readGameData(c_UserData& u) {
    // The defaults go in first, so a missing or unreadable file still leaves a usable start.
    u.CurrentMap = "mainmap";
    u.PlayerPosX = 32;
    u.PlayerPosY = 33;
    u.Time = 0;
    constexpr const char* kFile = "tolm_scenes/game.data";
    char* text = c_DataFile::Load(kFile);
    bool havePos = false, haveTime = false;
    std::string broken;
    if (!*text) broken = "is missing or empty";
    try {
        rapidxml::xml_document<> doc;
        c_XmlText::ParseInPlace(doc, text);
        rapidxml::xml_node<>* root = doc.first_node("root");
        rapidxml::xml_node<>* gamedata = root ? root->first_node("gamedata") : nullptr;
        if (gamedata) {
            if (rapidxml::xml_node<>* pos = gamedata->first_node("playerpos")) {
                auto* x = pos->first_attribute("x");
                auto* y = pos->first_attribute("y");
                auto* scene = pos->first_attribute("scene");
                u.PlayerPosX = x ? std::atoi(x->value()) : 0;
                u.PlayerPosY = y ? std::atoi(y->value()) : 0;
                // The parser works inside the text buffer, so the name must be copied out before
                // that buffer is freed.
                if (scene) u.CurrentMap = cutName(scene->value());
                havePos = scene != nullptr;
            }
            if (rapidxml::xml_node<>* time = gamedata->first_node("startingtime")) {
                auto* v = time->first_attribute("value");
                u.Time = v ? std::atoi(v->value()) : 0;
                haveTime = true;
            }
        }
    } catch (const rapidxml::parse_error& e) {
        if (broken.empty()) broken = std::string("cannot be read (") + e.what() + ")";
    }
    // Freed only here, when doc and the nodes pointing into the buffer are already gone; a parse
    // error also arrives here.
    delete[] text;
    if (!havePos || !haveTime) {
        // A new game without its start place or time starts at the defaults, and says so.
        const std::string lacks = !havePos ? "gamedata/playerpos" : "gamedata/startingtime";
        ReportDataFileProblem("BadGameData", std::string(kFile) + " " + (broken.empty() ? "lacks " + lacks : broken) +
                                                 ": a new game starts on mainmap (32,33) at 0:00");
    }
}

}  // namespace

void InstallStatisticSender();

c_UserData::c_UserData() {
    // A zeroed block is not yet a new game: an inventory count of 0 reads as owned before. Init
    // writes the -1 values.
    std::memset(&m_BigData, 0, sizeof m_BigData);
    InstallStatisticSender();
}

c_UserData::~c_UserData() = default;

void c_UserData::Init() {
    // Sets CurrentMap, PlayerPosX, PlayerPosY and Time; nothing further down in Init may overwrite
    // them.
    readGameData(*this);

    // The whole block first, spare bytes included, so nothing stale reaches a save.
    std::memset(&m_BigData, 0, sizeof m_BigData);
    // Never owned is -1, which the zero fill cannot express, and AddInventory relies on it to
    // notice a first find.
    for (int i = 0; i < BigData::kObjects; ++i) {
        m_BigData.m_NbInventory[i] = -1;
        m_BigData.m_SavedInventory[i] = -1;
    }
    for (int i = 0; i < BigData::kEquipmentSlots; ++i) m_BigData.m_SavedEquipment[i] = -1;
    m_BigData.m_Conditions[271] = 1;
    // The zero fill would make each slot look like a plant with no growing time left; 255 marks it
    // empty.
    for (s_SeedState& seed : m_BigData.m_SeedSlots) {
        seed.m_Total = 0;
        seed.m_Remaining = 255;
        seed.m_Plant = -1;
        seed.m_NbSteps = 0;
    }

    // Replaces any earlier chest, so pointers or references into the old Equipment are dead after
    // Init.
    Equipment = std::make_unique<c_Chest>(1, BigData::kEquipmentSlots);
    Equipment->Type = 3;

    CurrentOutsideMap = "mainmap";
    RespawnPositionX = 10;
    RespawnPositionY = 11;
    RespawnMap = "0_house1";
    NetorkPlayerID = 0;
    CompletedDay = 0;
    BestTimeNormal = BestTimeChallenge = BestTimeNormalHardcore = BestTimeChallengeHardcore = 0;
    BestPercentNormalHardcore = BestPercentChallengeHardcore = 0;
    NbdiamondUsed = 0;
    PotionUsed = 0;
    Death = 0;
    ScoreSent = false;
    OutsideMapPosX = 30;
    OutsideMapPosY = 21;
    OutsideMapSizeX = 180;
    OutsideMapSizeY = 180;
    OutsideMapID = 0;
    Hp = 30;
    MaxHP = 30;
    CurrentItem = -1;
    CurrentArrow = -1;
    CurrentSpell = -1;
    Sexe = 0;
    Body = 0;
    Pants = 0;
    PantsColor = 1;
    Shirt = 0;
    ShirtColor = 3;
    Hair = 4;
    HairColor = 6;
    Coin = 0;
    TempCoin = 0;
    ZoomLevel = 0;
    ExtraDamage = 0;
    ExtraDefense = 0;
    CompletionExtraDamDef = 0;
    CompletionExtraSpeed = 0;
    CurrentDay = 1;
    FirstLaunch = 0;
    Diamonds = 25;
    UniqueUser = std::rand() % 32000;
    Language = -1;
    RateState = 0;
    FoodItem = -1;
    Level = 1;
    Exp = 0;
    MP = 0;
    MaxMP = 0;
    GameNumber = 1;
    CandleTimeLeft = 119.0;
    AttackTimeLeft = DefenseTimeLeft = RunTimeLeft = LightTimeLeft = ClairvoyanceTimeLeft = 0;
    LeftButtonPosition = 0.25;
    RightButtonPosition = 0.25;
    TotalMonsterKilled = -1;
    TotalItemCrafted = -1;
    KilledOneShot = false;
    GotMaxHP = false;
    SoundOn = true;
    FaceBookLiked = false;
    OnSecondLevel = false;
    FishingFly = false;
    ChallengeLevel = 0;
    MusicOn = true;
    Use360Movement = true;
    IntroCompleted = false;
    MinimapTutorialIcon = false;
    IsInBalloon = false;
    Hardcore = false;
    HasTeleportedOnce = false;
    GameCompletedOnce = false;
    GameIsComplete = false;
    FirstManaPotionDrank = false;
    DidShowHandForBalloon = false;
    LastBackup = 0;
}

namespace {

bool objectId(int id) { return id >= 0 && id < BigData::kObjects; }

// Clamps instead of wrapping. With low 0, 32760 + 10 gives 32767 and 3 - 5 gives 0. low itself
// must fit 16 bits.
int16_t saturate16(long value, long low) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < low) return static_cast<int16_t>(low);
    return static_cast<int16_t>(value);
}

}  // namespace

void c_UserData::SetFirstLaunch(int value) {
    FirstLaunch = value;
    SaveUserData();
}

void c_UserData::SetZoomLevel(int value) {
    ZoomLevel = value;
    SaveUserData();
}

void c_UserData::SetNetworkPlayerID(uint64_t value) {
    NetorkPlayerID = value;
    SaveUserData();
}

void c_UserData::SetUniqueAccountID(const char* value) {
    AccountID = value ? value : "";
    SaveUserData();
}

void c_UserData::SetMaxMP(int value, bool alsoMP) {
    MaxMP = value;
    // Without alsoMP, MP keeps its value, even above a lowered maximum, until the next SetMP.
    if (alsoMP) MP = value;
    SaveUserData();
}

// From here to SetHp the setters change memory only; the value reaches a save with a later
// SaveUserData call.
void c_UserData::SetChallengeLevel(int value) { ChallengeLevel = value; }

void c_UserData::SetSexe(int value) { Sexe = value; }

void c_UserData::SetPos(int x, int y) {
    PlayerPosX = x;
    PlayerPosY = y;
}

void c_UserData::SetMap(const char* name) { CurrentMap = cutName(name); }

void c_UserData::SetMP(int value) {
    if (value < 0) value = 0;
    MP = value > MaxMP ? MaxMP : value;
}

void c_UserData::SetHp(int value) {
    // Only the top is bounded, and zero or negative values are stored as given. MaxHP must be set
    // first, or a higher Hp is cut to the old maximum.
    Hp = value < MaxHP ? value : MaxHP;
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasHud()) links.UpdateHeart();
}

int c_UserData::GetNbInventory(int id) const {
    if (!objectId(id)) return 0;
    int n = m_BigData.m_NbInventory[id];
    // Hides the difference between never owned and none left; code that needs it reads
    // m_NbInventory itself, as HasAnAmulet does.
    return n == -1 ? 0 : n;
}

void c_UserData::RemoveInventory(int id) {
    // Back to never owned, so the next AddInventory can announce the object as new again.
    // ResetInventory leaves 0, which keeps it known and unannounced.
    if (objectId(id)) m_BigData.m_NbInventory[id] = -1;
}

void c_UserData::ResetInventory(int id) {
    if (objectId(id)) m_BigData.m_NbInventory[id] = 0;
}

int c_UserData::GetNbCreated(int id) const { return objectId(id) ? m_BigData.m_NbCreated[id] : 0; }

int c_UserData::GetNbGathered(int id) const {
    // The field is signed but holds 0..65535: a count of 40000 is stored as -25536, and the cast
    // gives 40000 back.
    return objectId(id) ? static_cast<uint16_t>(m_BigData.m_NbGathered[id]) : 0;
}

void c_UserData::AddGathered(int id, int amount) {
    if (!objectId(id)) return;
    const long sum = static_cast<long>(static_cast<uint16_t>(m_BigData.m_NbGathered[id])) + amount;
    // Held to the unsigned range, so 65530 + 10 stays at 65535 instead of starting over at 4.
    m_BigData.m_NbGathered[id] = static_cast<int16_t>(static_cast<uint16_t>(std::clamp<long>(sum, 0, UINT16_MAX)));
}

void c_UserData::AddInventory(int id, int amount, bool silent) {
    if (!objectId(id)) {
        SendStat("ModifyingWrongObject", id);
        return;
    }
    c_SaveLinks& links = c_SaveLinks::current();
    int16_t& count = m_BigData.m_NbInventory[id];
    if (count == -1) {
        // The marker must become a real zero before the sum below, or a first find of 3 would
        // count as 2. This happens with silent as well, which holds back only the new-item marks
        // and the message.
        count = 0;
        if (links.HasGame() && !silent) {
            s_ObjectFacts object = links.FindObject(id);
            if (object.found) {
                if (links.NewItem(id) == -1) {
                    if (object.Type == 5)
                        links.SetNewMapItem(1);
                    else
                        links.SetNewItem(id, 1);
                }
                if (object.Type != 6 && object.Type != 7 && object.Type != 21) {
                    std::string message = links.GetString("code_8") + ": " + links.GetString(object.Label.c_str());
                    if (message.size() > 599) message.resize(599);
                    links.ShowExplanation(message);
                }
            }
        }
    }
    // Counts only a removal of exactly one unit of object 2.
    if (id == 2 && amount == -1) ++PotionUsed;
    // A count never wraps: it holds at the 16-bit top, and a removal stops at none left (a negative
    // count would read as "never owned" or be zeroed as damage at the next load).
    count = saturate16(static_cast<long>(count) + amount, 0);
    if (links.HasGame()) {
        s_ObjectFacts object = links.FindObject(id);
        if (object.found) {
            if (object.DontShowIfEmpty && count <= 0) links.SetNewItem(id, -1);
            // An object of type 19 becomes the current arrow when none is chosen or the chosen one
            // has run out. The test reads the stored counts, so it has to come after count is
            // updated.
            if (object.Type == 19 && (CurrentArrow == -1 || GetNbInventory(CurrentArrow) <= 0)) CurrentArrow = id;
        }
    }
}

void c_UserData::RedrawNPCs() {
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasGame()) links.RedrawNPCs();
}

void c_UserData::SetCondition(int id, bool noSave) {
    if (id < 0 || id >= BigData::kConditions) {
        SendStat("WrongCondition", id);
        return;
    }
    m_BigData.m_Conditions[id] = 1;
    RedrawNPCs();
    // With noSave, a caller that sets several conditions can save once at the end.
    if (!noSave) SaveUserData();
}

void c_UserData::RemoveCondition(int id, bool noSave) {
    if (id < 0 || id >= BigData::kConditions) return;
    // Unlike SetCondition, this does not redraw the NPCs, and an id out of range is ignored
    // without a report.
    m_BigData.m_Conditions[id] = 0;
    if (!noSave) SaveUserData();
}

bool c_UserData::HasCondition(int id) const {
    return id >= 0 && id < BigData::kConditions && m_BigData.m_Conditions[id] != 0;
}

void c_UserData::SetSpellKnown(int id) {
    if (id < 0 || id >= BigData::kSpells) {
        SendStat("WrongSpellID", id);
        return;
    }
    m_BigData.m_SpellKnown[id] = 1;
    // Only spell 7 or 2 selects itself, and only while no spell is current, so learning one never
    // replaces the player's choice.
    if (CurrentSpell == -1 && (id == 7 || id == 2)) {
        CurrentSpell = id;
        c_SaveLinks& links = c_SaveLinks::current();
        if (links.HasHud()) links.ShowItems();
    }
    SaveUserData();
}

bool c_UserData::KnowOneSpell() const {
    for (uint8_t known : m_BigData.m_SpellKnown)
        if (known) return true;
    return false;
}

void c_UserData::SetClairvoyanceTimeLeft(float seconds, bool force) {
    ClairvoyanceTimeLeft = seconds;
    const int on = seconds > 0 ? 378 : 379;
    const int off = seconds > 0 ? 379 : 378;
    // Conditions 378 (time left) and 379 (none left) are a pair. A first call with 12.5 seconds
    // sets 378, clears 379 and saves; a following one with 12.4 only stores the time and returns
    // here, so a running countdown does not save at every step. force repeats the redraw and save
    // while time is left, but not once it is over.
    if (m_BigData.m_Conditions[on] && (seconds <= 0 || !force)) return;
    m_BigData.m_Conditions[on] = 1;
    RedrawNPCs();
    m_BigData.m_Conditions[off] = 0;
    SaveUserData();
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasGame()) links.SetMainMapConditionsTiles(on);
}

void c_UserData::AddMiniMapPin(int color, int x, int y, const char* text) {
    const char* t = text ? text : "";
    bool found = false;
    for (MiniMapPin& pin : MiniMapPins) {
        // The position is the pin's key: adding at an occupied place recolours and relabels that
        // pin, so no place gets two.
        if (pin.PosX == x && pin.PosY == y) {
            pin.Color = color;
            pin.Text = t;
            found = true;
            break;
        }
    }
    if (!found) MiniMapPins.push_back(MiniMapPin{x, y, color, t});
    SaveUserData();
}

void c_UserData::DestroyMiniMapPin(int x, int y) {
    for (auto it = MiniMapPins.begin(); it != MiniMapPins.end(); ++it) {
        if (it->PosX == x && it->PosY == y) {
            // erase invalidates the iterator, so the method must leave the loop at once. When no
            // pin matches, nothing is saved.
            MiniMapPins.erase(it);
            SaveUserData();
            return;
        }
    }
}

bool c_UserData::HasTreasureMap() const {
    c_SaveLinks& links = c_SaveLinks::current();
    if (!links.HasGame()) return false;
    // The count is tested first, so the catalogue is asked only about ids the player holds.
    for (int id = 100; id <= 149; ++id)
        if (GetNbInventory(id) >= 1 && links.FindObject(id).Type == 5 && links.FindObject(id).found) return true;
    return false;
}

bool c_UserData::HasAnAmulet() const {
    // Reads the raw count, so an amulet owned once and since given up (0) still counts.
    for (int id = 500; id <= 509; ++id)
        if (m_BigData.m_NbInventory[id] != -1) return true;
    return false;
}

void c_UserData::Cleanup() {
    c_SaveLinks& links = c_SaveLinks::current();
    if (!links.HasGame()) return;
    for (int i = 0; i < BigData::kSpawns; ++i) {
        s_SpawnState& s = m_BigData.m_SpawnObjects[i];
        // Asks the links only about spawns that carry state, and clears those the scene does not
        // know. The stored position stays, and nothing is saved here.
        if ((s.m_Placed || s.m_Timer != 0) && !links.KnowsSpawn(i)) {
            s.m_Placed = 0;
            s.m_Timer = 0;
        }
    }
    for (int i = 0; i < BigData::kSpawns; ++i) {
        s_SpawnState& s = m_BigData.m_SpawnMonsters[i];
        if ((s.m_Placed || s.m_Timer != 0) && !links.KnowsMonsterSpawn(i)) {
            s.m_Placed = 0;
            s.m_Timer = 0;
        }
    }
}

uint8_t* c_UserData::DiscoveredCell(int mapId, int x, int y) {
    // Must come before the division: -1 / 2 is 0 in C++, so a negative tile would pass for the
    // first cell.
    if (x < 0 || y < 0) return nullptr;
    if (mapId == 0) {
        if (x >= 180 || y >= 180) return nullptr;
        // Four tiles share one cell. Tile (32, 33) gives row 16 and column 16, so index 16 * 90 +
        // 16 = 1456. The pointer leads into the block itself, so a write through it changes what
        // is saved.
        return &m_BigData.m_DiscoveredMainMap[(y / 2) * 90 + x / 2];
    }
    if (mapId < 1 || mapId >= BigData::kInnerMaps || x >= 90 || y >= 90) return nullptr;
    // Inner maps have rows of 45 cells: the last tile (89, 89) gives 44 * 45 + 44 = 2024, the last
    // of 2025.
    return &m_BigData.m_DiscoveredMaps[mapId][(y / 2) * 45 + x / 2];
}
