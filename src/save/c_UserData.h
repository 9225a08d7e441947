// The whole state of the player and of the world as it differs from the shipped data. One lasting
// instance, g_UserData, is created at start-up, filled with the new-game values by Init and then
// overwritten from the save database by LoadUserData. Every subsystem reads and writes its fields
// directly and calls SaveUserData after a change that must survive.
//
// The header fields travel as attributes of the save XML (named as the fields); m_BigData travels
// as one raw block (the save record's bigdata blob and the cloud backup).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/c_FrameworkLinks.h"
#include "save/BigData.h"
#include "save/c_Chest.h"

// A world-state block handed to the scene manager, which frees it if nobody takes it.
inline c_OwnedBigData OwnedBigData(BigData* block) {
    return c_OwnedBigData(block, [](BigData* b) { delete b; });
}

// A player's pin on the map. Two pins never share a position.
struct MiniMapPin {
    int PosX = 0;   // tile column
    int PosY = 0;   // tile row
    int Color = 0;  // colour index chosen in the pin popup
    std::string Text;
};

class c_UserData {
public:
    static constexpr int kMapNameMax = 49;  // characters of a map name
    static constexpr int kMaxLevel = 30;

    // AccountID and MiniMapPins start empty; Init must run before use.
    c_UserData();
    ~c_UserData();
    c_UserData(const c_UserData&) = delete;
    c_UserData& operator=(const c_UserData&) = delete;

    // ---- Fields, in the order of the save's data model. New-game values (Init) in brackets. ----
    std::string CurrentMap;         // [game data file "playerpos" scene] map the player is on
    std::string CurrentOutsideMap;  // ["mainmap"]
    int RespawnPositionX = 0;       // [10]
    int RespawnPositionY = 0;       // [11]
    std::string RespawnMap;         // ["0_house1"]
    uint64_t NetorkPlayerID = 0;    // [0] game-server player id, 0 none
    std::string AccountID;          // [empty, constructor only] bearer credential: never log or send
    std::vector<MiniMapPin> MiniMapPins;  // [empty, constructor only] in the order added
    int CompletedDay = 0;                  // [0]
    int BestTimeNormal = 0;                // [0] 0 = never completed
    int BestTimeChallenge = 0;             // [0]
    int BestTimeNormalHardcore = 0;        // [0]
    int BestTimeChallengeHardcore = 0;     // [0]
    int BestPercentNormalHardcore = 0;     // [0]
    int BestPercentChallengeHardcore = 0;  // [0]
    int NbdiamondUsed = 0;                 // [0]
    int PotionUsed = 0;                    // [0] potions (object 2) drunk
    int Death = 0;                         // [0]
    bool ScoreSent = false;                // [false]
    int OutsideMapPosX = 0;                // [30]
    int OutsideMapPosY = 0;                // [21]
    int PlayerPosX = 0;                    // [game data file "playerpos" x]
    int PlayerPosY = 0;                    // [game data file "playerpos" y]
    int OutsideMapSizeX = 0;               // [180]
    int OutsideMapSizeY = 0;               // [180]
    int OutsideMapID = 0;                  // [0]
    int Time = 0;                          // [game data file "startingtime"] seconds of the day
    int Hp = 0;                            // [30]
    int MaxHP = 0;                         // [30] at most 1200
    int CurrentItem = 0;                   // [-1]
    int CurrentArrow = 0;                  // [-1]
    int CurrentSpell = 0;                  // [-1]
    int Sexe = 0;                          // [0] 0 not created, 1 girl, 2 boy
    int Body = 0;                          // [0] 0..4
    int Pants = 0;                         // [0] always 0
    int PantsColor = 0;                    // [1] 0..5
    int Shirt = 0;                         // [0] always 0
    int ShirtColor = 0;                    // [3] 0..4
    int Hair = 0;                          // [4] 0..7
    int HairColor = 0;                     // [6] 0..8
    int Coin = 0;                          // [0] gold
    int TempCoin = 0;                      // [0] gold set aside during the ship sequence
    int ZoomLevel = 0;                     // [0] 0 or 1
    int ExtraDamage = 0;                   // [0] 0..1000
    int ExtraDefense = 0;                  // [0] 0..1000
    int CompletionExtraDamDef = 0;         // [0] percent
    int CompletionExtraSpeed = 0;          // [0]
    int CurrentDay = 0;                    // [1]
    int FirstLaunch = 0;                   // [0] 0..8
    int Diamonds = 0;                      // [25]
    int UniqueUser = 0;                    // [rand() % 32000] sent with statistics
    int Language = 0;                      // [-1] -1 = the device's language
    int RateState = 0;                     // [0]
    int FoodItem = 0;                      // [-1]
    int Level = 0;                         // [1] 1..30
    int Exp = 0;                           // [0]
    int MP = 0;                            // [0]
    int MaxMP = 0;                         // [0]
    int GameNumber = 0;                    // [1]
    double CandleTimeLeft = 0;             // [119.0]
    double AttackTimeLeft = 0;             // [0]
    double DefenseTimeLeft = 0;            // [0]
    double RunTimeLeft = 0;                // [0]
    double LightTimeLeft = 0;              // [0]
    double ClairvoyanceTimeLeft = 0;       // [0]
    double LeftButtonPosition = 0;         // [0.25]
    double RightButtonPosition = 0;        // [0.25]
    int TotalMonsterKilled = 0;            // [-1] -1 = recomputed by CheckForAchievement
    int TotalItemCrafted = 0;              // [-1]
    bool KilledOneShot = false;            // [false]
    bool GotMaxHP = false;                 // [false]
    bool SoundOn = false;                  // [true]
    bool FaceBookLiked = false;            // [false] the one-time bonus of 60 max HP was given
    bool OnSecondLevel = false;            // [false]
    bool FishingFly = false;               // [false]
    int ChallengeLevel = 0;                // [0] 0 normal, 1 challenge
    bool MusicOn = false;                  // [true]
    bool Use360Movement = false;           // [true]
    bool IntroCompleted = false;           // [false]
    bool MinimapTutorialIcon = false;      // [false]
    bool IsInBalloon = false;              // [false]
    bool Hardcore = false;                 // [false]
    bool HasTeleportedOnce = false;        // [false]
    bool GameCompletedOnce = false;        // [false]
    bool GameIsComplete = false;           // [false]
    bool FirstManaPotionDrank = false;     // [false]
    bool DidShowHandForBalloon = false;    // [false]
    int64_t LastBackup = 0;                // [0] seconds since the epoch of the last cloud backup
    BigData m_BigData;                     // [see Init]
    std::unique_ptr<c_Chest> Equipment;    // [a new chest of kind 1, 16 slots, Type 3]

    // ---- New game values and small setters ----
    // Every field but AccountID and MiniMapPins to its new-game value; a new equipment chest.
    void Init();

    void SetFirstLaunch(int value);              // saves
    void SetZoomLevel(int value);                // saves
    void SetNetworkPlayerID(uint64_t value);     // saves
    void SetUniqueAccountID(const char* value);  // saves
    void SetMaxMP(int value, bool alsoMP);       // saves
    void SetChallengeLevel(int value);
    void SetSexe(int value);
    void SetPos(int x, int y);
    void SetMap(const char* name);  // at most 49 characters kept
    void SetMP(int value);          // held within 0..MaxMP
    void SetHp(int value);          // at most MaxHP, no lower bound; redraws the HUD hearts

    // Object ids 0..999; an id outside gives 0 (getters) or changes nothing (setters).
    int GetNbInventory(int id) const;  // -1 (never owned) reads 0
    void RemoveInventory(int id);      // count -1: never owned
    void ResetInventory(int id);       // count 0: owned, none left
    int GetNbCreated(int id) const;    // signed 16-bit
    int GetNbGathered(int id) const;   // unsigned 16-bit
    void AddGathered(int id, int amount);  // held within 0..65535, as every other counter saturates

    // Adds a signed amount to an owned count (saturating at the 16-bit limits); a first gain flags
    // the object new and, unless silent, shows it on the HUD. Does not save.
    void AddInventory(int id, int amount, bool silent);
    void SetCondition(int id, bool noSave);
    void RemoveCondition(int id, bool noSave);
    bool HasCondition(int id) const;  // false outside 0..999
    void SetSpellKnown(int id);       // saves
    bool KnowOneSpell() const;
    void SetClairvoyanceTimeLeft(float seconds, bool force);
    void AddMiniMapPin(int color, int x, int y, const char* text);  // saves
    void DestroyMiniMapPin(int x, int y);                            // saves when a pin was there
    bool HasTreasureMap() const;
    bool HasAnAmulet() const;
    // Clears the saved state of spawn ids the gameplay scene no longer knows. Does not save.
    void Cleanup();
    // The explored-cell flag of tile (x, y) on inner map mapId (1..169) or, with mapId 0, on the
    // outside map; null outside the tables.
    uint8_t* DiscoveredCell(int mapId, int x, int y);

    // ---- Save XML ----
    // The save XML in a new NUL-terminated array (delete[]); length gets its size without the NUL.
    char* GenerateXML(int& length) const;
    // Reads the first length bytes of text as a save XML into this object (the text is not
    // changed). False, with nothing read, when it is not well-formed XML or has no "root".
    bool ParseXML(const char* text, int length);

    // ---- Save database ----
    // Validates and writes the whole state as row 1 of save.db; after a good write, uploads a
    // cloud backup when the progress has grown. Always called on g_UserData.
    void SaveUserData();
    // Reads row 1 into this object (prepared by Init) and repairs known bad states. A first start
    // (no save file) writes the new-game state as the first save. A save that cannot be read is never
    // overwritten by the defaults: a damaged one is moved aside and a new game starts; one that may
    // be fine but cannot be read now (held by another process, a passing I/O error) is tried again
    // and, failing that, left in place for the whole run, which then saves nothing. A save in a
    // folder that cannot be written is loaded read-only. Each case is told to the player.
    void LoadUserData();
    // The range check a state must pass before it is written or accepted from the cloud.
    bool ValidUserData(const c_UserData* data) const;
    // What the validity check refuses in a state, in words ("map \"x\" has no file ..."); empty
    // when it passes.
    static std::string WhyInvalid(const c_UserData& data);
    // Checks the fields that index tables or name files (ids, levels, positions, map names) and,
    // with repair, puts each one found out of range back in range and reports it. Returns the
    // number of fields found out of range.
    int RepairLoadedState(bool repair = true);
    // From LoadUserData until the title stands, the save's warnings wait: a screen asked for then
    // would be replaced by the title's own. The scene manager calls this once the title is made: the
    // waiting warnings open over it (two at a time; more wait for the next title) and from then on
    // warnings open at once.
    void ShowPendingWarning();
    // False for the rest of the run after a save that could not be read at start-up: it stays as
    // it is, and nothing is written in its place.
    bool CanSave() const { return !m_SaveBlocked; }
    // While held, a save asked for is put off until the last hold ends: one event that changes
    // several things is written once, and never half done. ReleaseSaves says whether a save was
    // asked for meanwhile; the caller then saves (or puts it off further).
    void HoldSaves() { ++m_SaveHolds; }
    bool ReleaseSaves() {
        if (m_SaveHolds > 0 && --m_SaveHolds > 0) return false;
        const bool asked = m_SaveHeldBack;
        m_SaveHeldBack = false;
        return asked;
    }

    // ---- New game, reset and cloud payload ----
    // A new game keeping settings, records, totals and account. challenge 0 normal, 1 challenge,
    // -1 a data reset without character creation.
    void Reset(int challenge, bool hardcore);
    // Installs a downloaded save; takes ownership of both buffers (new[] / new). The save is
    // validated first: a bad one is refused and the local game kept. Returns whether installed.
    bool Reset(char* xml, BigData* block);
    // Rebuilds the gameplay scene after a zoom change and saves.
    void ReloadGame();
    // How a downloaded save stands against this one, the local game: refused (it does not read or
    // fails the checks a restore makes, with the reason in `why`), older or newer. Newer means a
    // higher extra-completion bonus, else a higher game number (two first games are never newer),
    // else more progress.
    enum class e_CloudVerdict { Refused, Older, Newer };
    e_CloudVerdict JudgeCloudSave(const char* xml, const BigData* block, std::string* why) const;
    // Packs and uploads the cloud backup; false, doing nothing, while cloud saving is not allowed.
    bool SaveToCloud();
    // The same, asked for by the player: whether or not automatic uploads are allowed.
    bool BackupToCloud();
    // The cloud service's answer to the oldest upload SaveToCloud started: only a success records
    // the backup time (LastBackup, then saved) and the progress it carried. The cloud listeners call
    // it from their save-successful and save-unsuccessful callbacks.
    void CloudSaveFinished(bool success);
    bool CloudUploadPending() const { return !m_CloudUploads.empty(); }

    // ---- Level, experience and combat formulas ----
    int GetExpRequiredForNextLevel() const;
    void SetExp(int exp);
    int GetSpellMPCost(int spell) const;
    int GetProgress() const;
    int GetDamage(bool weaponOnly, bool bow) const;
    int GetSpellDamage(int objectId) const;
    int GetDamageReduction(bool equipmentOnly, bool withBonus) const;
    int GetSpeedIncrease() const;
    int GetAttackSpeedIncrease() const;
    int GetAmuletDamageBonus() const;
    int GetAmuletDefenseBonus() const;
    int GetAmuletCritBonus() const;
    int GetAmuletRunBonus() const;
    int GetAmuletCritDamBonus() const;
    int GetAmuletAttackSpeedBonus() const;
    int GetAmuletInvisibilityeBonus() const;
    int GetAmuletHealBonus() const;
    int GetAmuletManaBonus() const;

    // ---- Achievements and statistics ----
    void SetMaxHP(int hp);  // saves
    void AddMonsterKilled(int monsterId);
    void AddCreation(int objectId, int amount);
    void SetKilledOneShot();
    void SetNbDeath(int deaths);
    void CheckForAchievement();
    void CheckIfAllAchievement();
    // One statistic as an HTTP GET; user 0 sends UniqueUser. Nothing is awaited or retried.
    void SendStat(const char* name, int value, int user = 0);
    void SendStat(const char* name, const char* value, int user = 0);

private:
    // The reason a downloaded save may not replace a local one, or null; `read` then gets it.
    static const char* CheckDownloadedSave(const char* xml, const BigData* block, std::unique_ptr<c_UserData>* read);
    // progress -1: the upload leaves the recorded progress of the automatic uploads alone.
    bool UploadBackup(int progress);
    void SetMaxHPNoSave(int hp);
    void RedrawNPCs();

    void ApplyLoadRepairs();
    void ForgetLoadedState();

    // Opens a warning popup, or keeps it for the title while the game starts; `fill` is the file
    // path its message names. A warning already waiting is not added twice.
    void Warn(const char* popup, const std::string& fill = {});

    struct s_Warning {
        std::string popup;
        std::string fill;
    };
    std::vector<s_Warning> m_PendingWarnings;
    bool m_StartingUp = false;           // from LoadUserData until the title stands
    bool m_SaveFailureReported = false;  // one report of a failed open or write per run
    bool m_RefusalReported = false;      // one report of a state the check refuses per run
    bool m_UnreadSaveInPlace = false;    // a damaged save still sits at save.db: moved aside first
    bool m_SaveBlocked = false;          // a save that could not be read sits at save.db: no writes
    int m_SaveHolds = 0;                 // HoldSaves not yet released
    bool m_SaveHeldBack = false;         // a save was asked for while held
    struct s_Upload {
        int64_t time;  // LastBackup once the service confirms it
        int progress;  // the progress it carries
    };
    std::deque<s_Upload> m_CloudUploads;  // started and not yet answered, oldest first
};

extern c_UserData* g_UserData;
