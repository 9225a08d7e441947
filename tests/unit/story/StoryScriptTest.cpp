// The story's steps on closing a dialog: which dialog id does what, in what order, and what the
// save data decides at that moment.
#include <functional>

#include "StoryFixture.h"
#include "screens/story/c_StoryScript.h"
#include "world/c_Map.h"

using namespace storytest;

namespace {

// Notes every step; reads the save data as the game does.
class NotingActions : public c_StoryActions {
public:
    // A list of its own, apart from manager->calls, because these actions never reach the scene
    // manager.
    std::vector<std::string> calls;
    // The note has no "push" in front, unlike the one of the scene manager: opening dialog 701
    // reads "dialog 701".
    void OpenScreen(const char* name, int value) override { note(std::string(name) + " " + std::to_string(value)); }
    void Transit(const char* map, int c, int r) override { note("transit " + std::string(map) + at(c, r)); }
    void SetCondition(int c) override { note("set " + std::to_string(c)); }
    void RemoveCondition(int c) override { note("clear " + std::to_string(c)); }
    void MarkQuest(int q) override { note("mark " + std::to_string(q)); }
    void Ready() override { note("ready"); }
    // The last argument is written before the tile, and the main flag becomes a prefix: (true, 34,
    // 49, 0) reads "main hand 0 34,49".
    void ShowHand(bool main, int c, int r, int d) override {
        note(std::string(main ? "main " : "") + "hand " + std::to_string(d) + at(c, r));
    }
    void HideHand(int c, int r) override { note("no hand" + at(c, r)); }
    void TalkToNPC(int c, int r) override { note("talk" + at(c, r)); }
    void ForceMovePlayer(int c, int r) override { note("walk" + at(c, r)); }
    void PickUpObject(int c, int r) override { note("pick up" + at(c, r)); }
    void PosePlayer(const char* a) override { note(std::string("pose ") + a); }
    void TakeEquipment(int o, int n, int s) override {
        note("take " + std::to_string(o) + " " + std::to_string(n) + " " + std::to_string(s));
    }
    void GiveBackItems() override { note("give back"); }
    void OpenShop(int npc) override { note("shop " + std::to_string(npc)); }
    // The delay is noted in whole tenths to keep the text free of decimals: 3.5 gives "ship 35".
    // Anything finer than a tenth is cut off.
    void ShipIncoming(float delay) override { note("ship " + std::to_string(static_cast<int>(delay * 10))); }
    void ConditionTiles(int c) override { note("tiles " + std::to_string(c)); }
    void TeleportImage(int c, int r, const char* image) override { note(std::string("image ") + image + at(c, r)); }
    void PlaySound(const char* name, int volume) override { note(std::string("sound ") + name + " " + std::to_string(volume)); }

private:
    void note(const std::string& s) { calls.push_back(s); }
    // Starts with a space, so callers append it directly: "talk" with (11, 11) gives "talk 11,11".
    static std::string at(int c, int r) { return " " + std::to_string(c) + "," + std::to_string(r); }
};

using V = std::vector<std::string>;

}  // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class StoryScriptTest : public Story {};

TEST_F(StoryScriptTest, EachClosingDoesItsStepsInOrder) {
    const std::function<void(c_UserData&)> none = [](c_UserData&) {};
    // Builds a state that marks the given quests completed. The ids are captured by value, because
    // the parameter is gone by the time the state is applied.
    auto quests = [](std::vector<int> ids) {
        return std::function<void(c_UserData&)>([ids](c_UserData& u) {
            for (int q : ids) u.m_BigData.m_QuestCompleted[q] = 1;
        });
    };
    // The same for conditions, which lie in another array of the save data.
    auto conditions = [](std::vector<int> ids) {
        return std::function<void(c_UserData&)>([ids](c_UserData& u) {
            for (int c : ids) u.m_BigData.m_Conditions[c] = 1;
        });
    };
    // Each row names the dialog that closes, the save data at that moment and the full list of
    // steps, in order. An empty list means that closing does nothing. Several dialogs appear more
    // than once because the state decides: closing 472 hides two hands when quests 465 and 472 are
    // completed, but none when only 472 is.
    const struct {
        int dialog;
        std::function<void(c_UserData&)> state;
        V steps;
    } rows[] = {
        {1, none, {}},
        {700, none, {"talk 11,11"}},
        {2, none, {"dialog 701"}},
        {701, none, {"walk 10,11"}},
        {702, none, {"talk 11,11"}},
        {4, none, {"ready", "movementselection 0"}},
        {40, none, {"clear 48"}},
        {332, none, {"mark 346", "mark 347"}},
        // the hand at the bench waits until both tools were owned
        {54, none, {}},
        {54, [](c_UserData& u) { u.m_BigData.m_NbInventory[209] = 0; }, {}},
        {54, [](c_UserData& u) { u.m_BigData.m_NbInventory[209] = 0; u.m_BigData.m_NbInventory[302] = 1; },
         {"main hand 0 34,49"}},
        {712, none, {"transit 3_ship2 13,30"}},
        {374, none, {"dialog 714", "take 569 1 2", "pose Arret_Arriere"}},
        {714, none, {"dialog 375"}},
        {380, none, {"give back", "dialog 734"}},
        {641, none, {"dialog 642"}},
        {645, none, {"dialog 646"}},
        {646, none, {"dialog 647"}},
        {647, none, {"dialog 648"}},
        {648, none, {"dialog 730"}},
        {649, none, {}},
        {654, none, {"dialog 655"}},
        {662, none, {"dialog 665"}},
        {665, none, {"dialog 731"}},
        {673, none, {"dialog 674"}},
        {397, none, {}},
        {397, quests({397}), {}},
        {493, quests({397, 493}), {"dialog 732"}},
        {527, none, {"mark 510", "mark 511"}},
        {435, none, {"shop 56"}},
        {679, none, {"mark 409"}},
        {737, none, {"ship 35"}},
        {754, none, {"ready", "set 717"}},
        {738, none, {"set 736", "transit 4_volcano1 51,52"}},
        {740, none, {"set 738", "transit 4_volcano1 39,54"}},
        {574, conditions({736, 737}), {"ready"}},
        {573, conditions({736, 737, 738}), {"dialog 576", "set 739", "tiles 739"}},
        {576, none, {"transit 4_volcano1 45,44"}},
        {760, none, {"image 8000 45,46", "image 8001 45,45", "set 757", "transit 4_volcano1 45,44", "sound teleport 80"}},
        {779, none, {"ready"}},
        {584, none, {"dialog 768"}},
        {781, none, {"dialog 769"}},
        {769, none, {"ready"}},
        {413, none, {"hand 1 49,35", "hand 0 36,31", "dialog 741"}},
        {428, none, {"no hand 49,35"}},
        {421, none, {"no hand 36,31", "hand 1 49,30"}},
        {465, quests({465}), {"no hand 33,43"}},
        {472, quests({465, 472}), {"no hand 39,37", "no hand 33,43"}},
        {472, quests({472}), {}},
        {198, none, {"hand 2 15,14"}},
        {710, none, {"pick up 15,16"}},
    };
    for (const auto& r : rows) {
        // Every row starts from new save data, so quests and conditions of one row cannot decide
        // the steps of the next.
        c_UserData fresh;
        fresh.Init();
        r.state(fresh);
        // Set before the script runs, since it reads the save data through this global.
        g_UserData = &fresh;
        NotingActions a;
        RunStoryScript(r.dialog, a);
        // An EXPECT lets the loop go on after a mismatch. An ASSERT would leave the function here,
        // with the global still pointing at a local object.
        EXPECT_EQ(a.calls, r.steps) << "dialog " << r.dialog;
        // Put back before fresh goes out of scope at the end of the round.
        g_UserData = user.get();
    }
}

// Runs the script with the real game actions, so the effects are read from the save data and from
// the manager's notes.
TEST_F(StoryScriptTest, TheGameActionsSkipWhatIsNotThere) {
    // No map, no player, no NPC 56: the steps that need them do nothing, the rest still happens.
    RunStoryScript(435, c_StoryActions::Game());
    // Two of this dialog's three steps are hands on map tiles and are skipped; the third opens
    // dialog 741.
    RunStoryScript(413, c_StoryActions::Game());
    RunStoryScript(701, c_StoryActions::Game());
    RunStoryScript(754, c_StoryActions::Game());
    EXPECT_TRUE(user->HasCondition(717));
    // The four scripts leave just two notes: 413 opens its dialog and 754 reports ready. The shop
    // of 435 and the walk of 701 leave no trace.
    EXPECT_EQ(manager->calls, (V{"push dialog 741", "ready"}));
    // Marking quests needs only the save data, so it works without a map or player.
    RunStoryScript(332, c_StoryActions::Game());
    EXPECT_EQ(user->m_BigData.m_QuestCompleted[346], 1);
    EXPECT_EQ(user->m_BigData.m_QuestCompleted[347], 1);
}

// Repeats two scripts that point at tiles the current map does not have, and counts the journal
// lines this leaves.
TEST_F(StoryScriptTest, HandsOnTilesTheMapLacksAreSkippedAndToldOnce) {
    c_Map* small = new c_Map("0_house1");  // no tile (49,35) nor (36,31)
    game->m_CurrentMap = small;
    // Emptied so that only lines written from here on are counted.
    vx::Journal::get("stats").clear();
    // A round names three tiles: (49,35) and (36,31) by 413, then (49,35) again by 428. Three
    // rounds make nine mentions, but only two different tiles.
    for (int i = 0; i < 3; ++i) {
        RunStoryScript(413, c_StoryActions::Game());
        RunStoryScript(428, c_StoryActions::Game());
    }
    size_t told = 0;
    // rfind with position 0 tests only the start of the line, and the resulting bool adds 0 or 1.
    for (const auto& line : vx::Journal::get("stats").lines()) told += line.rfind("StoryTileMissing", 0) == 0;
    EXPECT_EQ(told, 2u) << "each missing tile once, however often it is named";
    EXPECT_TRUE(vx::Journal::get("stats").contains("StoryTileMissing 0_house1 49 35"));
    // The game must let go of the map before its reference is released, as the teardown still uses
    // the game.
    game->m_CurrentMap = nullptr;
    small->release();
}
