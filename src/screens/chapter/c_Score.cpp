/*
 * Fills the record times once in init and the server ranks again on every update through refresh,
 * so ranks and notices follow a connection that comes or goes. The modes are numbered 0 to 3
 * throughout; that number selects the label names in kModes, the saved records and the server
 * rank. GenerateTime, Record and Rank only build strings and touch no screen state, which lets the
 * end-of-game popup use GenerateTime too.
 */
#include "screens/chapter/c_Score.h"

#include <cstdio>

#include "core/c_FrameworkLinks.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_CatalogueLinks.h"
#include "online/Network.h"
#include "save/c_UserData.h"

namespace {

// This order must match the arrays in records and the modes ServerRank takes; the hardcore modes
// are 2 and 3, which is what mode >= 2 tests.
const char* const kModes[4] = {"Normal", "Challenge", "NormalHardcore", "ChallengeHardcore"};

bool online() { return c_FrameworkLinks::current().InternetConnected() && IsGameNetworkReady(); }

std::string two(int v) {
    std::string text = std::to_string(v);
    // 7 becomes "07"; 10 and above, and so a day count over 99, keep their own length.
    if (v >= 0 && v < 10) text.insert(text.begin(), '0');
    return text;
}

// A mode's record time and, for hardcore, its best percentage (tenths).
void records(int mode, int& time, int& tenths) {
    // Needs user data; init returns before its first call here when there is none.
    const c_UserData& u = *g_UserData;
    const int times[4] = {u.BestTimeNormal, u.BestTimeChallenge, u.BestTimeNormalHardcore, u.BestTimeChallengeHardcore};
    const int percents[4] = {0, 0, u.BestPercentNormalHardcore, u.BestPercentChallengeHardcore};
    time = times[mode];
    tenths = percents[mode];
}

}  // namespace

c_Scene* c_Score::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Score>(name, value, value2);
}

std::string c_Score::GenerateTime(int minutes) {
    if (minutes < 0) minutes = 0;
    // 1505 minutes are 1 day and 25 % 24 = 1 hour and 5 minutes: "01:01:05".
    return two(minutes / 1440) + ":" + two(minutes / 60 % 24) + ":" + two(minutes % 60);
}

std::string c_Score::Record(int time, int percentTenths, bool hardcore) {
    // A time wins over a percentage, even in a hardcore mode.
    if (time != 0) return GenerateTime(time);
    if (hardcore && percentTenths != 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f %%", percentTenths / 10.0);
        return buf;
    }
    return "- -";
}

std::string c_Score::Rank(int rank) { return rank == 0 ? "- -" : std::to_string(rank); }

bool c_Score::init(int value, int value2) {
    c_Menu::init(value, value2);
    if (!g_UserData) return true;
    const bool connected = online();
    const c_UserData& u = *g_UserData;
    // Catches up on a score still unsent, for a completed game and only when the game network is
    // ready.
    if (u.GameIsComplete && !u.ScoreSent && IsGameNetworkReady()) c_CatalogueLinks::current().SendScore();
    for (int mode = 0; mode < 4; ++mode) {
        int time = 0, tenths = 0;
        records(mode, time, tenths);
        if (c_InterfaceLabel* l = FindLabel((std::string("Time") + kModes[mode]).c_str()))
            l->setString(Record(time, tenths, mode >= 2));
    }
    refresh(true);
    if (!connected) {
        // Offline, only the modes that have a record are marked.
        for (int mode = 0; mode < 4; ++mode) {
            int time = 0, tenths = 0;
            records(mode, time, tenths);
            const bool has = time != 0 || (mode >= 2 && tenths != 0);
            if (c_Sprite* mark = FindButton((std::string("Rank") + kModes[mode] + "Internet").c_str())) mark->setVisible(has);
            if (c_InterfaceLabel* rank = FindLabel((std::string("Rank") + kModes[mode]).c_str())) rank->setVisible(!has);
        }
    }
    return true;
}

void c_Score::refresh(bool first) {
    const bool internet = c_FrameworkLinks::current().InternetConnected();
    const bool connected = online();
    for (int mode = 0; mode < 4; ++mode) {
        const std::string name = std::string("Rank") + kModes[mode];
        c_InterfaceLabel* rank = FindLabel(name.c_str());
        c_Sprite* mark = FindButton((name + "Internet").c_str());
        if (rank) rank->setString(Rank(c_CatalogueLinks::current().ServerRank(mode)));
        // The first pass sets the rank texts and hides the marks, leaving the visibility of the
        // ranks alone.
        if (first) {
            if (mark) mark->setVisible(false);
            continue;
        }
        if (mark) mark->setVisible(!connected);
        if (rank) rank->setVisible(connected);
    }
    // The two notices exclude each other: no internet at all, or internet without the game
    // network.
    if (c_InterfaceLabel* l = FindLabel("NoInternet")) l->setVisible(!connected && !internet);
    if (c_InterfaceLabel* l = FindLabel("NoServer")) l->setVisible(!connected && internet);
}

void c_Score::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    refresh(false);
}
