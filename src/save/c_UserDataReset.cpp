// A new game on the same save, the installation of a downloaded save, the rebuild after a zoom
// change and the cloud backup.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/Log.h"
#include "save/c_CloudPayload.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

// Replaces the whole player state, either with a new game that keeps chosen fields or with a
// downloaded save, and sends the state to the cloud. A new game copies the surviving fields to
// locals, runs Init, writes them back and saves once at the end. A downloaded save is first loaded
// into a separate candidate by CheckDownloadedSave, which JudgeCloudSave also uses to rank it
// against the local game. Uploads are queued in m_CloudUploads, and CloudSaveFinished takes them
// off in the same order when the answers arrive.
void c_UserData::Reset(int challenge, bool hardcore) {
    c_SaveLinks& links = c_SaveLinks::current();

    // What survives a new game: settings, records, totals, the account.
    const bool soundOn = SoundOn, musicOn = MusicOn;
    const int language = Language, diamonds = Diamonds;
    const uint64_t playerId = NetorkPlayerID;
    const std::string account = AccountID;
    const int bestNormal = BestTimeNormal, bestChallenge = BestTimeChallenge;
    const int bestNormalHardcore = BestTimeNormalHardcore, bestChallengeHardcore = BestTimeChallengeHardcore;
    const int percentNormalHardcore = BestPercentNormalHardcore;
    const int percentChallengeHardcore = BestPercentChallengeHardcore;
    const int completionDamDef = CompletionExtraDamDef, completionSpeed = CompletionExtraSpeed;
    const bool completedOnce = GameCompletedOnce;
    const int totalKilled = TotalMonsterKilled, totalCrafted = TotalItemCrafted;
    const bool killedOneShot = KilledOneShot, gotMaxHP = GotMaxHP;
    const int64_t lastBackup = LastBackup;
    const int gameNumber = GameNumber;
    const int16_t potions = m_BigData.m_NbInventory[2];
    const bool tutorialIcon = MinimapTutorialIcon, fishingFly = FishingFly, liked = FaceBookLiked;

    Equipment.reset();
    MiniMapPins.clear();
    Init();

    if (liked) {
        // The bonus of 60 goes on top of the MaxHP that Init leaves, and Hp is then raised to the
        // new maximum.
        FaceBookLiked = true;
        // Not saved here: the one save comes at the end, once everything that survives is back.
        SetMaxHPNoSave(MaxHP + 60);
        Hp = MaxHP;
        if (links.HasHud()) links.UpdateHeart();
    }
    // These two are set but not cleared: when the old value was false, whatever Init chose stands.
    if (tutorialIcon) MinimapTutorialIcon = true;
    if (fishingFly) FishingFly = true;
    Use360Movement = true;
    m_BigData.m_NbInventory[1] = 1;

    SoundOn = soundOn;
    MusicOn = musicOn;
    Language = language;
    Diamonds = diamonds;
    NetorkPlayerID = playerId;
    AccountID = account;
    BestTimeNormal = bestNormal;
    BestTimeChallenge = bestChallenge;
    BestTimeNormalHardcore = bestNormalHardcore;
    BestTimeChallengeHardcore = bestChallengeHardcore;
    BestPercentNormalHardcore = percentNormalHardcore;
    BestPercentChallengeHardcore = percentChallengeHardcore;
    CompletionExtraDamDef = completionDamDef;
    CompletionExtraSpeed = completionSpeed;
    GameCompletedOnce = completedOnce;
    TotalMonsterKilled = totalKilled;
    TotalItemCrafted = totalCrafted;
    KilledOneShot = killedOneShot;
    GotMaxHP = gotMaxHP;
    LastBackup = lastBackup;
    // JudgeCloudSave ranks saves by this number, so a new game counts as newer than a backup of
    // the previous one even though its progress is lower.
    GameNumber = gameNumber + 1;
    m_BigData.m_NbInventory[2] = potions;

    // A challenge of -1 means level 0 and also skips the character creation menu below.
    ChallengeLevel = challenge == -1 ? 0 : challenge;
    Hardcore = hardcore;

    links.RemoveCharacterSheets("boy");
    links.RemoveCharacterSheets("girl");
    links.CalculateScales();
    links.ReplaceGameScene();
    links.ClearLastTouchItem();
    if (challenge != -1 && links.HasSceneManager()) links.PushMenu("charactercreation", 0, false);
    SaveUserData();
    // CloudSaveFinished can raise this mark but not lower it, so it has to be brought down to the
    // new game's progress here.
    links.SetLastCloudProgress(GetProgress());
}

// Returns null when the save is acceptable, otherwise a short reason that callers log or show. The
// candidate is handed out through read on success alone, and the caller then owns it.
const char* c_UserData::CheckDownloadedSave(const char* xml, const BigData* block,
                                            std::unique_ptr<c_UserData>* read) {
    if (!xml) return "no save text";
    if (!block) return "no world block";
    // On the heap: the state is larger than the stack of the threads this may run on.
    auto candidate = std::make_unique<c_UserData>();
    // Init comes first because ParseXML leaves some fields untouched when their attribute is
    // absent.
    candidate->Init();
    if (!candidate->ParseXML(xml, static_cast<int>(std::strlen(xml)))) return "its save text does not read";
    // Copies a full BigData, so the block must be at least that large.
    std::memcpy(&candidate->m_BigData, block, sizeof(BigData));
    if (!candidate->ValidUserData(candidate.get())) return "it fails the validity check";
    // A save needing even one repair is turned down, not installed in repaired form.
    if (candidate->RepairLoadedState(false) > 0) return "it holds values out of range";
    if (read) *read = std::move(candidate);
    return nullptr;
}

c_UserData::e_CloudVerdict c_UserData::JudgeCloudSave(const char* xml, const BigData* block,
                                                      std::string* why) const {
    std::unique_ptr<c_UserData> cloud;
    if (const char* problem = CheckDownloadedSave(xml, block, &cloud)) {
        if (why) *why = problem;
        return e_CloudVerdict::Refused;
    }
    // The criteria run from strongest to weakest: completion bonus, then game number, then
    // progress. With equal bonuses, cloud game 3 beats local game 2 whatever their progress. A
    // complete tie gives Older, which favours the local game.
    if (cloud->CompletionExtraDamDef != CompletionExtraDamDef)
        return cloud->CompletionExtraDamDef > CompletionExtraDamDef ? e_CloudVerdict::Newer : e_CloudVerdict::Older;
    // Two first games are not compared by progress; the cloud one counts as older.
    if (cloud->GameNumber == 1 && GameNumber == 1) return e_CloudVerdict::Older;
    if (cloud->GameNumber != GameNumber)
        return cloud->GameNumber > GameNumber ? e_CloudVerdict::Newer : e_CloudVerdict::Older;
    return cloud->GetProgress() > GetProgress() ? e_CloudVerdict::Newer : e_CloudVerdict::Older;
}

bool c_UserData::Reset(char* xmlText, BigData* blockData) {
    // Takes ownership of both buffers at once, so every return frees them. The text must come from
    // new[] and end in a zero, the block from new.
    std::unique_ptr<char[]> xml(xmlText);
    std::unique_ptr<BigData> block(blockData);
    if (!xml) return false;
    c_SaveLinks& links = c_SaveLinks::current();

    // The downloaded save is judged on a short-lived object first: the local game is only replaced
    // by a save that reads, passes the validity check and indexes nothing out of range.
    const int length = static_cast<int>(std::strlen(xml.get()));
    const char* problem = CheckDownloadedSave(xml.get(), block.get(), nullptr);
    if (problem) {
        SendStat("CloudSaveRefused", problem);
        vx::logAt(vx::LogLevel::Warning, "cloud save refused: %s", problem);
        Warn("popuprestorefailed");
        links.SetCloudStatus(1);
        return false;
    }

    // Remembered before Init, since it tells which character sheets belong to the game being
    // replaced.
    const int oldSexe = Sexe;
    // ParseXML appends pins and adds coins to the chest, so the old contents have to go first or
    // they would mix with the downloaded ones.
    Equipment.reset();
    MiniMapPins.clear();
    Init();
    // The result needs no test because the same text has just been read on the candidate.
    ParseXML(xml.get(), length);
    std::memcpy(&m_BigData, block.get(), sizeof(BigData));
    if (Sexe != oldSexe) {
        if (Sexe == 1) {
            links.RemoveCharacterSheets("boy");
            links.AddCharacterSheets("girl");
        } else {
            links.RemoveCharacterSheets("girl");
            links.AddCharacterSheets("boy");
        }
    }
    links.ReplaceGameScene();
    links.ClearLastTouchItem();
    SaveUserData();
    xml.reset();
    block.reset();
    links.SetCloudStatus(1);
    links.SetCloudSaveAllowed(true);
    links.SetLastCloudProgress(GetProgress());
    // Runs last, on the complete installed state: it unlocks what that save has earned and derives
    // its totals if they are still -1.
    CheckForAchievement();
    return true;
}

void c_UserData::ReloadGame() {
    c_SaveLinks& links = c_SaveLinks::current();
    links.CalculateScales();
    links.ReplaceGameScene();
    SaveUserData();
}

// True means the upload was handed over, not that it was stored; the outcome arrives in
// CloudSaveFinished.
bool c_UserData::SaveToCloud() {
    if (!c_SaveLinks::current().CloudSaveAllowed()) return false;
    return UploadBackup(GetProgress());
}

bool c_UserData::BackupToCloud() {
    // A backup the player asks for leaves the progress of the automatic uploads alone.
    return UploadBackup(-1);
}

bool c_UserData::UploadBackup(int progress) {
    c_SaveLinks& links = c_SaveLinks::current();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The backup describes itself as made now; the local LastBackup waits for the service's answer.
    const int64_t previous = LastBackup;
    // GenerateXML writes the LastBackup field itself, so the field holds the new time just for
    // that call.
    LastBackup = now;
    int length = 0;
    std::unique_ptr<char[]> xml(GenerateXML(length));
    LastBackup = previous;
    std::vector<uint8_t> blob =
        c_CloudPayload::Pack(xml.get(), static_cast<size_t>(length), m_BigData, std::rand() % 32000);
    // A failed pack returns before anything is queued, so no entry is left without an upload.
    if (blob.empty()) {
        SendStat("CloudPackFailed", length);
        return false;
    }
    links.CloudSave(c_CloudPayload::kSlotName, blob);
    // Keeps the start time and progress until the answer comes. Matching relies on the answers
    // arriving in upload order.
    m_CloudUploads.push_back({now, progress});
    return true;
}

void c_UserData::CloudSaveFinished(bool success) {
    if (m_CloudUploads.empty()) return;
    const s_Upload upload = m_CloudUploads.front();
    // Removed before success is looked at, so a failed upload does not shift its data onto the
    // next answer.
    m_CloudUploads.pop_front();
    if (!success) return;
    // The time the upload began, which is also the time written inside the backup, not the time of
    // the answer.
    LastBackup = upload.time;
    c_SaveLinks& links = c_SaveLinks::current();
    if (upload.progress > links.LastCloudProgress()) links.SetLastCloudProgress(upload.progress);
    SaveUserData();
}
