// When a hint shows in the journal and when it is done: read from the player's state alone, with
// the special cases the hints catalogue relies on, and bad ids in a record skipped.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/Log.h"
#include "base/Ref.h"
#include "game/c_Game.h"
#include "game/c_HelpList.h"
#include "game/c_SpawnList.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

// Gives each test its own temporary folder, a player record reset by Init and a game object, the
// last two published through g_UserData and g_Game. No screen is built: a test writes the player's
// tables directly, puts a hint in the game and asks it.
class HintRules : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantor-hints-XXXXXX";
        // mkdtemp writes the folder's real name over the six X's, so the template has to be a
        // writable array and not a string literal. The result points into that local array, and
        // assigning it to m_dir copies it before the array goes away.
        m_dir = mkdtemp(tmpl);
        vx::FileUtils::instance().setWritablePath(m_dir + "/");
        // The log lines and the list of reports already made are static and outlive a test. Both
        // are cleared here so that the tests counting lines start from nothing.
        vx::Journal::clearAll();
        c_HelpList::ForgetReports();
        user = std::make_unique<c_UserData>();
        user->Init();
        g_UserData = user.get();
        game = vx::makeAuto<c_Game>("game");
        g_Game = game.get();
    }
    // The order matters: the game is let go and the pool drained while g_UserData still points to
    // a live record, so whatever runs during that release can still read it. The record and its
    // folder go last.
    void TearDown() override {
        g_Game = nullptr;
        game = nullptr;
        vx::AutoreleasePool::instance().drain();
        g_UserData = nullptr;
        user.reset();
        std::filesystem::remove_all(m_dir);
    }

public:
    // A hint with one trigger and one completion (the fields left -1).
    struct Ids {
        // -1 stands for no rule of that kind. The tests fill this with designated initialisers,
        // which must name the fields in the order declared here, triggers before completions.
        int triggerObject = -1, triggerQuest = -1, triggerMonster = -1, triggerCondition = -1, triggerZone = -1,
            triggerHelp = -1, doneObject = -1, doneQuest = -1, doneMonster = -1, doneCondition = -1, doneZone = -1,
            doneSpawn = -1;
    };
    // Builds a hint and files it in the game under its id, where other hints look it up. A hint
    // already filed under that id is deleted, so a pointer returned by an earlier call with the
    // same id must not be used again.
    c_HelpList* hint(int id, const Ids& i) {
        auto* h = new c_HelpList();
        // The twelve ids go in by position and are all plain ints, so a swapped pair would still
        // compile. They follow the order of the fields of Ids.
        h->init(id, "t1", "t2", i.triggerObject, i.triggerQuest, i.triggerMonster, i.triggerCondition, i.triggerZone,
                i.triggerHelp, i.doneObject, i.doneQuest, i.doneMonster, i.doneCondition, i.doneZone, i.doneSpawn);
        c_HelpList*& slot = g_Game->m_Helps[id];
        delete slot;
        slot = h;
        return h;
    }
    // A count of 0 is not the same as an untouched entry: it means owned once and used up since.
    // own(200, 0) makes a hint triggered by object 200 ready, while the entry as Init leaves it
    // does not.
    void own(int object, int count = 1) { user->m_BigData.m_NbInventory[object] = static_cast<int16_t>(count); }
    void done(int quest) { user->m_BigData.m_QuestCompleted[quest] = 1; }
    void set(int condition) { user->m_BigData.m_Conditions[condition] = 1; }
    std::string stats() const {
        std::string all;
        for (const auto& l : vx::Journal::get("stats").lines()) all += l + "\n";
        return all;
    }

    std::string m_dir;
    std::unique_ptr<c_UserData> user;
    vx::RefPtr<c_Game> game;
};

using State = std::function<void(HintRules&)>;

// Each row pairs a hint with a player state written as a lambda. The lambdas capture nothing and
// reach the player through the fixture they are given, which is why the helpers and user are
// public: a test body, being in a derived class, could not use protected members through a
// HintRules reference.
TEST_F(HintRules, ReadinessFollowsItsTriggerAndItsSpecialCases) {
    struct Row {
        const char* what;
        int id;
        Ids ids;
        State state;
        bool ready;
    } rows[] = {
        {"an object never owned", 10, {.triggerObject = 200}, [](HintRules&) {}, false},
        {"an object owned once, used up since", 10, {.triggerObject = 200}, [](HintRules& t) { t.own(200, 0); }, true},
        {"hint 4 without 201 and 202", 4, {.triggerObject = 30}, [](HintRules& t) { t.own(30); t.own(201); }, false},
        {"hint 4 with both", 4, {.triggerObject = 30},
         [](HintRules& t) { t.own(30); t.own(201); t.own(202); }, true},
        {"735: seven in the bag", 20, {.triggerObject = 735}, [](HintRules& t) { t.own(735, 7); }, false},
        {"735: eight in the bag", 20, {.triggerObject = 735}, [](HintRules& t) { t.own(735, 8); }, true},
        {"268 needs 269", 20, {.triggerObject = 268}, [](HintRules& t) { t.own(268); }, false},
        {"268 with 269", 20, {.triggerObject = 268}, [](HintRules& t) { t.own(268); t.own(269); }, true},
        {"744 gathered once", 20, {.triggerObject = 744},
         [](HintRules& t) { t.own(744); t.user->AddGathered(744, 1); }, false},
        {"744 gathered twice", 20, {.triggerObject = 744},
         [](HintRules& t) { t.own(744); t.user->AddGathered(744, 2); }, true},
        {"195 without condition 400", 20, {.triggerObject = 195},
         [](HintRules& t) { t.own(195); for (int o : {808, 827, 847, 867, 887, 906, 926, 947}) t.own(o); }, false},
        {"195 with every top tool and 400", 20, {.triggerObject = 195},
         [](HintRules& t) { t.own(195); t.set(400); for (int o : {808, 827, 847, 867, 887, 906, 926, 947}) t.own(o); },
         true},
        {"324 needs 323", 20, {.triggerObject = 324}, [](HintRules& t) { t.own(324); }, false},
        {"a never-owned object falls through to its quest", 20, {.triggerObject = 300, .triggerQuest = 831},
         [](HintRules& t) { t.done(831); }, true},
        {"a quest not done", 11, {.triggerQuest = 831}, [](HintRules&) {}, false},
        {"a quest done", 11, {.triggerQuest = 831}, [](HintRules& t) { t.done(831); }, true},
        {"199 needs object 615", 20, {.triggerQuest = 199}, [](HintRules& t) { t.done(199); }, false},
        {"362 needs 367 too", 20, {.triggerQuest = 362}, [](HintRules& t) { t.done(362); }, false},
        {"362 and 367", 20, {.triggerQuest = 362}, [](HintRules& t) { t.done(362); t.done(367); }, true},
        {"hint 105 by quest 438", 105, {.triggerQuest = 1}, [](HintRules& t) { t.done(438); }, true},
        {"hint 105 ignores its own trigger", 105, {.triggerQuest = 1}, [](HintRules& t) { t.done(1); }, false},
        {"a monster killed", 15, {.triggerMonster = 1},
         [](HintRules& t) { t.user->m_BigData.m_MonsterKilled[1] = 1; }, true},
        {"a condition", 13, {.triggerCondition = 590}, [](HintRules& t) { t.set(590); }, true},
        {"an inner map explored", 12, {.triggerZone = 152},
         [](HintRules& t) { t.user->m_BigData.m_DiscoveredMaps[152][2024] = 1; }, true},
        {"another inner map explored", 12, {.triggerZone = 152},
         [](HintRules& t) { t.user->m_BigData.m_DiscoveredMaps[151][0] = 1; }, false},
        {"the outside map explored", 12, {.triggerZone = 0},
         [](HintRules& t) { t.user->m_BigData.m_DiscoveredMainMap[8099] = 1; }, true},
        {"during the voyage", 11, {.triggerQuest = 831}, [](HintRules& t) { t.done(831); t.set(223); }, false},
        {"after the voyage", 11, {.triggerQuest = 831},
         [](HintRules& t) { t.done(831); t.set(223); t.set(224); }, true},
        {"a voyage hint during the voyage", 90, {.triggerQuest = 831},
         [](HintRules& t) { t.done(831); t.set(223); }, true},
        {"a voyage hint after it", 178, {.triggerQuest = 831},
         [](HintRules& t) { t.done(831); t.set(223); t.set(224); }, false},
    };
    for (const Row& r : rows) {
        // Wipes what the row before has set. Without it the objects, quests and conditions would
        // add up, and a row expecting false could find its missing half left over, such as
        // condition 224 from the row about the time after the voyage.
        user->Init();
        r.state(*this);
        // Many rows share id 20, so this call also deletes the hint of the row before. The hint's
        // id is part of the case: the same quest trigger 831 under conditions 223 and 224 gives
        // false for hint 11 before the voyage ends and true after, and the reverse for hints 90
        // and 178.
        EXPECT_EQ(hint(r.id, r.ids)->IsReady(), r.ready) << r.what;
    }
}

// What counts is that hint 12 is completed, not that it is ready: map 152 is never explored here,
// yet owning object 619 completes hint 12 and so makes hint 16 ready.
TEST_F(HintRules, AHintTriggeredByAnotherWaitsForItsCompletion) {
    hint(12, {.triggerZone = 152, .doneObject = 619});
    c_HelpList* next = hint(16, {.triggerHelp = 12, .doneMonster = 4});
    EXPECT_FALSE(next->IsReady());
    own(619);
    EXPECT_TRUE(next->IsReady());
}

// A completion that asks for a tool accepts a better one of the same tier: 803 is met by 808 but
// not by 802. When the object rule is not met the next rule is tried, so a hint asking for 803 or
// quest 833 is done by the quest alone.
TEST_F(HintRules, CompletionFollowsItsTestAndTheToolTiers) {
    struct Row {
        const char* what;
        Ids ids;
        State state;
        bool completed;
    } rows[] = {
        {"the tool asked for", {.doneObject = 803}, [](HintRules& t) { t.own(803); }, true},
        {"a better tool of the tier", {.doneObject = 803}, [](HintRules& t) { t.own(808); }, true},
        {"a worse tool of the tier", {.doneObject = 803}, [](HintRules& t) { t.own(802); }, false},
        {"826 by 827", {.doneObject = 826}, [](HintRules& t) { t.own(827); }, true},
        {"880 by 887", {.doneObject = 880}, [](HintRules& t) { t.own(887); }, true},
        {"881 is outside its tier", {.doneObject = 881}, [](HintRules& t) { t.own(887); }, false},
        {"a tier not met goes on to the quest", {.doneObject = 803, .doneQuest = 833},
         [](HintRules& t) { t.done(833); }, true},
        {"825 needs three groups", {.doneObject = 825}, [](HintRules& t) { t.own(826); t.own(845); }, false},
        {"825 with its three groups", {.doneObject = 825},
         [](HintRules& t) { t.own(826); t.own(845); t.own(947); }, true},
        {"316 needs 240, 316 and 318", {.doneObject = 316}, [](HintRules& t) { t.own(240); t.own(316); }, false},
        {"451 owned but never crafted", {.doneObject = 451}, [](HintRules& t) { t.own(451); }, false},
        {"451 crafted", {.doneObject = 451}, [](HintRules& t) { t.user->m_BigData.m_NbCreated[451] = 1; }, true},
        {"735 gathered seven times", {.doneObject = 735},
         [](HintRules& t) { t.own(735); t.user->AddGathered(735, 7); }, false},
        {"735 gathered eight times", {.doneObject = 735},
         [](HintRules& t) { t.own(735); t.user->AddGathered(735, 8); }, true},
        {"195 by the ice spell", {.doneObject = 195}, [](HintRules& t) { t.user->m_BigData.m_SpellKnown[9] = 1; },
         true},
        {"an object", {.doneObject = 609}, [](HintRules& t) { t.own(609, 0); }, true},
        {"a monster", {.doneMonster = 4}, [](HintRules& t) { t.user->m_BigData.m_MonsterKilled[4] = 2; }, true},
        {"a condition", {.doneCondition = 591}, [](HintRules& t) { t.set(591); }, true},
        {"156 needs quest 219", {.doneCondition = 156}, [](HintRules& t) { t.set(156); }, false},
        {"156 with quest 219", {.doneCondition = 156}, [](HintRules& t) { t.set(156); t.done(219); }, true},
        {"nothing asked", {}, [](HintRules&) {}, false},
    };
    for (const Row& r : rows) {
        user->Init();
        r.state(*this);
        // Id 40 is used for the whole table, so these rows differ by their completion rule and the
        // player's state, never by a special case of the hint's id.
        EXPECT_EQ(hint(40, r.ids)->IsCompleted(), r.completed) << r.what;
    }
}

// A corner is drawn in by two tiles at its low side and three at its high side: 10 + 2 = 12 to 30
// - 3 = 27 across, 20 + 2 = 22 to 40 - 3 = 37 down. The rows test both extreme tiles and one step
// past each side.
TEST_F(HintRules, AZoneIsDoneByAnExploredTileInsideItsCorners) {
    // Corner (10, 20, 30, 40) on an inner map: columns 12 to 27, rows 22 to 37.
    struct Row {
        int map, x, y;
        bool completed;
    } rows[] = {
        {5, 12, 22, true},  {5, 27, 37, true},  {5, 11, 30, false}, {5, 28, 30, false},
        {5, 20, 21, false}, {5, 20, 38, false}, {0, 12, 22, true},  {6, 20, 30, false},
    };
    for (const Row& r : rows) {
        user->Init();
        // The row for map 6 keeps a hint about zone 5 and explores a tile of map 6 that would lie
        // inside the corners. It shows that the same place on another map does not count.
        const int zone = r.map == 6 ? 5 : r.map;
        c_HelpList* h = hint(41, {.doneZone = zone});
        h->AddZoneCorner(10, 20, 30, 40);
        if (uint8_t* cell = user->DiscoveredCell(r.map, r.x, r.y)) *cell = 1;
        EXPECT_EQ(h->IsCompleted(), r.completed) << r.map << " " << r.x << "," << r.y;
    }
    // Without corners the whole map counts; corners past the edge stop at it.
    user->Init();
    c_HelpList* whole = hint(42, {.doneZone = 0});
    *user->DiscoveredCell(0, 179, 179) = 1;
    EXPECT_TRUE(whole->IsCompleted());
    c_HelpList* past = hint(43, {.doneZone = 7});
    // The low side gives 80 + 2 = 82, so tile 89 is inside. The high side would be 397, far beyond
    // the map, and the search has to end at the map's edge and not read on from there.
    past->AddZoneCorner(80, 80, 400, 400);
    *user->DiscoveredCell(7, 89, 89) = 1;
    EXPECT_TRUE(past->IsCompleted());
}

TEST_F(HintRules, ASpawnIsDoneOnceItsObjectIsGoneForLong) {
    auto* spawn = new c_SpawnList(7);
    // Spawns are filed in buckets by id modulo 9, and inside a bucket by id. The spawn has to be
    // put in the bucket its id gives, here 7, for the hint to find it. The test hands the object
    // to the game and never deletes it.
    game->m_ObjectSpawns[7 % 9][7] = spawn;
    c_HelpList* h = hint(44, {.doneSpawn = 7});
    s_SpawnState& s = user->m_BigData.m_SpawnObjects[7];
    // A long timer is not enough while the object still stands: 20000 with m_Placed set is not
    // done. Once it is gone the limit is strict, so 10000 is still too early and 10001 is done.
    s.m_Placed = 1;
    s.m_Timer = 20000;
    EXPECT_FALSE(h->IsCompleted());
    s.m_Placed = 0;
    s.m_Timer = 10000;
    EXPECT_FALSE(h->IsCompleted());
    s.m_Timer = 10001;
    EXPECT_TRUE(h->IsCompleted());
    EXPECT_FALSE(hint(45, {.doneSpawn = 8})->IsCompleted()) << "no such spawn";
}

// Six of the seven groups are owned at first, and 947 supplies the last. Asking whether this hint
// is completed also changes the player: on the first yes it sets condition 156 and saves.
TEST_F(HintRules, TheSevenToolGroupsSetTheirConditionAndSaveOnlyOnce) {
    c_HelpList* h = hint(46, {.doneObject = 823});
    for (int o : {823, 843, 863, 883, 902, 922})
        own(o);
    EXPECT_FALSE(h->IsCompleted());
    EXPECT_FALSE(user->HasCondition(156));
    own(947);
    vx::Journal& saves = vx::Journal::get("save");
    // Drops the lines written so far, so that the count below is that of the completion alone.
    saves.clear();
    EXPECT_TRUE(h->IsCompleted());
    EXPECT_TRUE(user->HasCondition(156));
    EXPECT_EQ(saves.lines().size(), 1u) << "the condition is saved";
    // The condition being set already must stop the write: a caller may ask again as often as it
    // likes without causing another save.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(h->IsCompleted());
    EXPECT_EQ(saves.lines().size(), 1u) << "asked again, nothing more is saved";
}

// An id outside its table must leave the hint neither ready nor completed, and leave a line in the
// stats log. Values below zero other than -1 count as bad ids too, as quest -7 shows.
TEST_F(HintRules, IdsOutsideTheTablesSkipTheirRuleAndAreToldOnce) {
    struct Row {
        const char* what;
        Ids ids;
        const char* told;
    } rows[] = {
        {"a monster id past the kill table", {.triggerMonster = 150, .doneMonster = 150}, "trigger monster 150"},
        {"a zone past the map table", {.triggerZone = 170, .doneZone = -5}, "trigger zone 170"},
        {"an object id past the inventory", {.triggerObject = 1000, .doneObject = 5000}, "trigger object 1000"},
        {"a quest id below zero", {.triggerQuest = -7, .doneQuest = 1000}, "trigger quest -7"},
        {"a hint that does not exist", {.triggerHelp = 99}, "trigger help 99"},
        {"a condition past the table", {.triggerCondition = 1200, .doneCondition = 1000}, "trigger condition 1200"},
    };
    // The rows take the ids 60 to 65. None of them is 99, which has to stay absent from the game
    // for the row about a hint that does not exist.
    int id = 60;
    for (const Row& r : rows) {
        vx::Journal::get("stats").clear();
        c_HelpList* h = hint(id++, r.ids);
        // Asking three times is what tests the single report: a report made on each call would
        // leave three lines.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(h->IsReady()) << r.what;
            EXPECT_FALSE(h->IsCompleted()) << r.what;
        }
        const std::string told = stats();
        EXPECT_NE(told.find(r.told), std::string::npos) << r.what << "\n" << told;
        // The first and the last match are at the same place just when the text occurs once. Both
        // searches would also agree if it were absent, so the check before this one is needed as
        // well.
        EXPECT_EQ(told.find(r.told), told.rfind(r.told)) << r.what << ": told more than once\n" << told;
    }
}

}  // namespace
