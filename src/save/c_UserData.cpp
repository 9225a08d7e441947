#include "save/c_UserData.h"

#include <rapidxml.hpp>

#include <cstdlib>
#include <cstring>

#include "core/c_DataFile.h"
#include "save/c_SaveLinks.h"

c_UserData* g_UserData = nullptr;

namespace {

std::string cutName(const char* name) {
    if (!name) return {};
    size_t n = strnlen(name, c_UserData::kMapNameMax);
    return std::string(name, n);
}

// The start place of a new game from the game data file: root/gamedata/playerpos and startingtime.
// A file without them gives the road tile of the outside map at dawn's first hour and a report.
void readGameData(c_UserData& u) {
    u.CurrentMap = "mainmap";
    u.PlayerPosX = 32;
    u.PlayerPosY = 33;
    u.Time = 0;
    char* text = c_DataFile::Load("tolm_scenes/game.data");
    bool havePos = false, haveTime = false;
    try {
        rapidxml::xml_document<> doc;
        doc.parse<0>(text);
        rapidxml::xml_node<>* root = doc.first_node("root");
        rapidxml::xml_node<>* gamedata = root ? root->first_node("gamedata") : nullptr;
        if (gamedata) {
            if (rapidxml::xml_node<>* pos = gamedata->first_node("playerpos")) {
                auto* x = pos->first_attribute("x");
                auto* y = pos->first_attribute("y");
                auto* scene = pos->first_attribute("scene");
                u.PlayerPosX = x ? std::atoi(x->value()) : 0;
                u.PlayerPosY = y ? std::atoi(y->value()) : 0;
                if (scene) u.CurrentMap = cutName(scene->value());
                havePos = scene != nullptr;
            }
            if (rapidxml::xml_node<>* time = gamedata->first_node("startingtime")) {
                auto* v = time->first_attribute("value");
                u.Time = v ? std::atoi(v->value()) : 0;
                haveTime = true;
            }
        }
    } catch (const rapidxml::parse_error&) {
    }
    delete[] text;
    if (!havePos || !haveTime) u.SendStat("BadGameData", havePos ? "startingtime" : "playerpos");
}

}  // namespace

c_UserData::c_UserData() { std::memset(&m_BigData, 0, sizeof m_BigData); }

c_UserData::~c_UserData() = default;

void c_UserData::Init() {
    readGameData(*this);

    // The whole block first, spare bytes included, so nothing stale reaches a save.
    std::memset(&m_BigData, 0, sizeof m_BigData);
    for (int i = 0; i < BigData::kObjects; ++i) {
        m_BigData.m_NbInventory[i] = -1;
        m_BigData.m_SavedInventory[i] = -1;
    }
    for (int i = 0; i < BigData::kEquipmentSlots; ++i) m_BigData.m_SavedEquipment[i] = -1;
    m_BigData.m_Conditions[271] = 1;
    for (s_SeedState& seed : m_BigData.m_SeedSlots) {
        seed.m_Total = 0;
        seed.m_Remaining = 255;
        seed.m_Plant = -1;
        seed.m_NbSteps = 0;
    }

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
