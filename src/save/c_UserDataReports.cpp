// Achievements (through the Java side's achievement class) and statistics (HTTP GETs to the
// statistics server, nothing awaited).
#include <climits>

#include "base/Log.h"
#include "core/Statistics.h"
#include "platform/Http.h"
#include "platform/java/JavaBridge.h"
#include "save/StatisticQuery.h"
#include "save/c_ReportSettings.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

namespace {

// Counts what the player does and reports it in two ways. Each counting method updates its fields,
// compares the old and new values with fixed thresholds, passes the achievements reached to
// unlock, and then lets CheckIfAllAchievement test the overall one. CheckForAchievement instead
// works from the stored values alone, so it can bring a freshly loaded or installed save up to
// date. It must run before new kills or crafts are counted, because a kill total of -1 marks
// totals that still have to be derived. Statistics pass through SendStat, which picks the user
// number, to sendStatistic, which builds the URL and issues the request.
constexpr const char* kAchievementClass = "org/kernwell/cpp/Achievement/Achievement";

// The signature string describes a static Java method taking one String and returning void, so the
// argument list must stay at exactly one string. Nothing here remembers what was sent, so the same
// achievement can go out repeatedly.
void unlock(e_Achievement a) {
    const std::string& id = c_ReportSettings::instance().AchievementId(a);
    vx::JavaBridge::current().callStaticVoid(kAchievementClass, "Unlock", "(Ljava/lang/String;)V", {id});
}

// A missing game or an empty version is reported as "unknown", and a null name as an empty one.
// The journal entry is written before the address is looked at, so it exists even when no request
// follows.
void sendStatistic(const char* name, const std::string& value, bool textValue, int user) {
    c_SaveLinks& links = c_SaveLinks::current();
    std::string version = links.HasGame() ? links.Version() : std::string();
    if (version.empty()) version = "unknown";
    vx::Journal::get("stats").addf("%s %s", name ? name : "", value.c_str());
    const std::string address = c_ReportSettings::instance().StatisticsAddress();
    // Built before the check for an empty address because the debug line below prints it.
    const std::string url = StatisticQueryUrl(address, name ? name : "", value, textValue, version, user);
    if (address.empty()) {
        vx::logAt(vx::LogLevel::Debug, "statistic not sent (no server set): %s", url.c_str());
        return;
    }
    vx::HttpClient::instance().get(url);
}

// The sender of the code below the player state.
void statisticSink(const char* name, const char* textValue) {
    // With a player state the text takes the SendStat route, which replaces the account id and
    // fills in UniqueUser. Before there is one, neither value exists, so the statistic goes out
    // with user 0.
    if (g_UserData)
        g_UserData->SendStat(name, textValue);
    else
        sendStatistic(name, textValue ? textValue : "", true, 0);
}

// The cast makes the addition 64 bits wide, so it cannot overflow before the clamp: INT_MAX plus 1
// stays INT_MAX.
int addSaturated(int a, int b) {
    long long s = static_cast<long long>(a) + b;
    return s > INT_MAX ? INT_MAX : (s < INT_MIN ? INT_MIN : static_cast<int>(s));
}

}  // namespace

void InstallStatisticSender() { SetStatisticSink(&statisticSink); }

// A user of 0 means "the current one" and is replaced by UniqueUser.
void c_UserData::SendStat(const char* name, int value, int user) {
    sendStatistic(name, std::to_string(value), false, user ? user : UniqueUser);
}

void c_UserData::SendStat(const char* name, const char* value, int user) {
    std::string text = value ? value : "";
    // The account id is a credential: it never leaves in a statistic.
    if (!AccountID.empty()) {
        for (size_t at = text.find(AccountID); at != std::string::npos; at = text.find(AccountID, at))
            text.replace(at, AccountID.size(), "[account]");
    }
    sendStatistic(name, text, true, user ? user : UniqueUser);
}

// Caps at 1200 without a lower bound and leaves saving to the caller, which lets Reset change
// several fields before its single save.
void c_UserData::SetMaxHPNoSave(int hp) {
    MaxHP = hp < 1200 ? hp : 1200;
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasHud()) links.UpdateHeart();
    const struct {
        int at;
        e_Achievement a;
    } kSteps[] = {{300, e_Achievement::MaxHP300},
                  {600, e_Achievement::MaxHP600},
                  {900, e_Achievement::MaxHP900},
                  {1140, e_Achievement::MaxHP1140}};
    // The steps must stay in ascending order because the loop stops at the first one not reached.
    // A MaxHP of 700 unlocks 300 and 600 and stops at 900.
    for (const auto& s : kSteps) {
        if (MaxHP < s.at) break;
        // This flag stays set when MaxHP later drops, and Reset carries it into the next game, so
        // the step still counts for the overall achievement.
        if (s.a == e_Achievement::MaxHP1140) GotMaxHP = true;
        unlock(s.a);
        CheckIfAllAchievement();
    }
}

void c_UserData::SetMaxHP(int hp) {
    SetMaxHPNoSave(hp);
    SaveUserData();
}

// Tests the current fields, so callers must store their new value before calling. A best time
// above 0 stands for a finished run in that mode.
void c_UserData::CheckIfAllAchievement() {
    if (BestTimeNormal > 0 && BestTimeChallenge > 0 && BestTimeNormalHardcore > 0 && BestTimeChallengeHardcore > 0 &&
        TotalMonsterKilled >= 10000 && TotalItemCrafted >= 7500 && (GotMaxHP || MaxHP >= 1140) && Death >= 1 &&
        KilledOneShot)
        unlock(e_Achievement::All);
}

void c_UserData::AddMonsterKilled(int monsterId) {
    // The id indexes a fixed array below, so one outside it is reported and not counted at all.
    if (monsterId < 0 || monsterId >= BigData::kMonsters) {
        SendStat("WrongMonsterID", monsterId);
        return;
    }
    uint16_t& kills = m_BigData.m_MonsterKilled[monsterId];
    // The counter per monster stops at 65535 instead of wrapping to 0, while the total goes on
    // rising.
    if (kills < UINT16_MAX) ++kills;
    const int before = TotalMonsterKilled;
    TotalMonsterKilled = addSaturated(TotalMonsterKilled, 1);
    const struct {
        int at;
        e_Achievement a;
    } kSteps[] = {{100, e_Achievement::Kills100},
                  {1500, e_Achievement::Kills1500},
                  {5000, e_Achievement::Kills5000},
                  {10000, e_Achievement::Kills10000}};
    for (const auto& s : kSteps) {
        // Comparing both sides of the change unlocks a step just when it is crossed: going from 99
        // to 100 does, going from 100 to 101 does not.
        if (before < s.at && TotalMonsterKilled >= s.at) {
            unlock(s.a);
            CheckIfAllAchievement();
        }
    }
}

void c_UserData::AddCreation(int objectId, int amount) {
    if (objectId < 0 || objectId >= BigData::kObjects) {
        SendStat("WrongObjectID", objectId);
        return;
    }
    int16_t& created = m_BigData.m_NbCreated[objectId];
    // Summed as int first, then clamped to the 16-bit range of the stored counter.
    const int sum = addSaturated(created, amount);
    created = static_cast<int16_t>(sum > INT16_MAX ? INT16_MAX : (sum < INT16_MIN ? INT16_MIN : sum));
    const int before = TotalItemCrafted;
    TotalItemCrafted = addSaturated(TotalItemCrafted, amount);
    const struct {
        int at;
        e_Achievement a;
    } kSteps[] = {{100, e_Achievement::Crafted100},
                  {1000, e_Achievement::Crafted1000},
                  {3000, e_Achievement::Crafted3000},
                  {7500, e_Achievement::Crafted7500}};
    for (const auto& s : kSteps) {
        // One call may cross several steps, so the loop runs through them all: 90 plus 1000 gives
        // 1090 and unlocks both 100 and 1000.
        if (before < s.at && TotalItemCrafted >= s.at) {
            unlock(s.a);
            CheckIfAllAchievement();
        }
    }
}

void c_UserData::SetKilledOneShot() {
    // The flag makes repeated one-hit kills cost nothing after the first.
    if (KilledOneShot) return;
    KilledOneShot = true;
    unlock(e_Achievement::OneHitKill);
    CheckIfAllAchievement();
}

void c_UserData::SetNbDeath(int deaths) {
    if (Death == 0) {
        unlock(e_Achievement::FirstDeath);
        CheckIfAllAchievement();
    }
    // Once the game is complete the death count is frozen.
    if (!GameIsComplete) Death = deaths;
}

void c_UserData::CheckForAchievement() {
    // Totals of -1 are rebuilt from the counters per kind plus a flat amount for each mode with a
    // best time. Two such modes and 350 counted kills give 2 * 2000 + 350 = 4350. The result is
    // saved so that this happens once.
    if (TotalMonsterKilled == -1) {
        const int records = (BestTimeNormal > 0) + (BestTimeChallenge > 0) + (BestTimeNormalHardcore > 0) +
                            (BestTimeChallengeHardcore > 0);
        long long kills = 0, crafted = 0;
        for (uint16_t k : m_BigData.m_MonsterKilled) kills += k;
        for (int16_t c : m_BigData.m_NbCreated) crafted += c;
        TotalMonsterKilled = static_cast<int>(records * 2000 + kills);
        TotalItemCrafted = static_cast<int>(records * 1875 + crafted);
        SaveUserData();
    }
    if (KilledOneShot) unlock(e_Achievement::OneHitKill);
    if (BestTimeNormal > 0) unlock(e_Achievement::NormalCompleted);
    if (BestTimeChallenge > 0) unlock(e_Achievement::ChallengeCompleted);
    if (BestTimeNormalHardcore > 0) unlock(e_Achievement::NormalHardcoreCompleted);
    if (BestTimeChallengeHardcore > 0) unlock(e_Achievement::ChallengeHardcoreCompleted);
    const struct {
        int at;
        e_Achievement a;
    } kKills[] = {{100, e_Achievement::Kills100},
                  {1500, e_Achievement::Kills1500},
                  {5000, e_Achievement::Kills5000},
                  {10000, e_Achievement::Kills10000}},
      kCrafted[] = {{100, e_Achievement::Crafted100},
                    {1000, e_Achievement::Crafted1000},
                    {3000, e_Achievement::Crafted3000},
                    {7500, e_Achievement::Crafted7500}},
      kMaxHP[] = {{300, e_Achievement::MaxHP300},
                  {600, e_Achievement::MaxHP600},
                  {900, e_Achievement::MaxHP900},
                  {1140, e_Achievement::MaxHP1140}};
    for (const auto& s : kKills) {
        if (TotalMonsterKilled < s.at) break;
        unlock(s.a);
    }
    for (const auto& s : kCrafted) {
        if (TotalItemCrafted < s.at) break;
        unlock(s.a);
    }
    for (const auto& s : kMaxHP) {
        // No break here, unlike the loops above: with GotMaxHP set and MaxHP back at 200, the
        // first three steps fail but the last must still be reached.
        if (MaxHP >= s.at || (s.a == e_Achievement::MaxHP1140 && GotMaxHP)) unlock(s.a);
    }
    if (Death > 0) unlock(e_Achievement::FirstDeath);
    CheckIfAllAchievement();
}
