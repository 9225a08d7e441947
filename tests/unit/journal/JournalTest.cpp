// The journal's screens over a small catalogue: the quest log's order, colours and marks, its
// dragged window, the quest detail's steps and reward, the hints list, the hint popup and the
// treasure maps, with the ids and states that used to go wrong.
#include <string>
#include <vector>

#include "../story/StoryFixture.h"
#include "app/c_GameFrameworkLinks.h"
#include "app/c_GameSaveLinks.h"
#include "core/c_Input.h"
#include "core/c_ScreenFactory.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_HelpList.h"
#include "game/c_NPC.h"
#include "game/c_Quest.h"
#include "game/c_RecipeList.h"
#include "screens/journal/JournalScreens.h"
#include "screens/journal/c_Help.h"
#include "screens/journal/c_MenuMap.h"
#include "screens/journal/c_MenuQuest.h"
#include "screens/journal/c_MenuQuestDetail.h"
#include "screens/journal/c_PopUpHelp.h"

using namespace storytest;

namespace {

// Objects 100 to 104 are the treasure maps, one more than fits without scrolling, and 100 alone
// has a help position. 39 is the reward shown without an amount. 617 and 800 have descriptions, so
// their detail can be opened. 21 is owned in the treasure map test to show that an ordinary object
// is not listed.
const char* kObjects = R"(
  <Object id="21" Resource="item_21" Label="obj_21" Max="-1"/>
  <Object id="25" Resource="item_25" Label="obj_25" Max="-1"/>
  <Object id="39" Resource="item_39" Label="obj_39" description="obj_39_desc" Type="21" Max="-1"/>
  <Object id="100" Resource="item_100" Label="obj_100" description="obj_100_desc" Type="5" Max="-1"
          HelpPositionX="12" HelpPositionY="14"/>
  <Object id="101" Resource="item_101" Label="obj_101" Type="5" Max="-1"/>
  <Object id="102" Resource="item_102" Label="obj_102" Type="5" Max="-1"/>
  <Object id="103" Resource="item_103" Label="obj_103" Type="5" Max="-1"/>
  <Object id="104" Resource="item_104" Label="obj_104" Type="5" Max="-1"/>
  <Object id="150" Resource="item_150" Label="obj_150" Max="-1"/>
  <Object id="200" Resource="item_200" Label="obj_200" Max="-1"/>
  <Object id="617" Resource="item_617" Label="obj_617" description="obj_617_desc" Type="1" Max="1"/>
  <Object id="800" Resource="item_800" Label="obj_800" description="obj_800_desc" Type="9" Max="-1"/>)";

// One monster is enough: the step that counts its kills takes its picture from the Resource name,
// mon_slime.
const char* kMonsters = R"(<root><Monsters>
  <Monster id="1" Resource="mon_slime" MovementResource="mon_slime_move" Label="mon_1" Level="1" HP="-3" Damage="-4"
           Coin="2" Progress="0" Speed="2" animationSpeed="0.2" animationSpeedMove="0.12">
    <tilePossible id="tile_102"/></Monster></Monsters></root>)";

// An NPC's untitled opening quest and its titled task: once the opening is done the task is the
// NPC's current quest, ready (to hand in) when its condition holds.
std::string pair(int intro, int task, const char* title, int level, const std::string& inner = "",
                 int progress = 10) {
    // The opening has no name, which keeps it out of the log. inner is the XML placed inside the
    // task, its conditions and reward; left empty, the task can be handed in as soon as it is
    // current. A progress of 0 gives the task the empty bullet in the log.
    return "<Quest id=\"" + std::to_string(intro) + "\" Text=\"q\" Next=\"-1\"/><Quest id=\"" + std::to_string(task) +
           "\" Text=\"q\" name=\"" + title + "\" Next=\"-1\" Level=\"" + std::to_string(level) + "\" Progress=\"" +
           std::to_string(progress) + "\">" + inner + "</Quest>";
}
// Builds one person whose quests are listed in the order given, so an opening has to come before
// its task. The face shown by the screens is the resource name followed by _face.
std::string npc(int id, const char* resource, const std::vector<int>& quests) {
    std::string s = "<NPC id=\"" + std::to_string(id) + "\" Resource=\"" + resource + "\" Name=\"npc_" +
                    std::to_string(id) + "\" Bubble=\"left\" MapID=\"0\">";
    for (int q : quests) s += "<Quest id=\"" + std::to_string(q) + "\"/>";
    return s + "</NPC>";
}

// The log tests never give the player object 200, so a task carrying this condition stays open and
// is not coloured as ready.
const char* kWood = R"(<Condition Type="OwnItem" Value="200" Quantity="4"/>)";

}  // namespace

// Opens the real screens over the small catalogue and reads their widgets by name. What a screen
// asks of the scene manager is kept as lines of text in manager->calls, which lets a test check
// which screen was opened and with what value.
class JournalTest : public Story {
protected:
    // The base class comes first because it sets up the game and player used below. m_saveLinks is
    // installed as a bare pointer to a member of this fixture, so TearDown has to take it back
    // before the fixture goes.
    void SetUp() override {
        Story::SetUp();
        c_SaveLinks::setCurrent(&m_saveLinks);
        c_HelpList::ForgetReports();
        readObjects(kObjects);
    }
    // Makes a screen as the game does, by name and two values, and activates it. Returns null if
    // the factory makes nothing, which the tests check before going on. The screen stays valid
    // until TearDown, even if it has asked the manager to close it.
    template <class T>
    T* open(const char* name, int value = 0, int value2 = 0) {
        auto* s = static_cast<T*>(c_ScreenFactory::Make<T>(name, value, value2));
        if (!s) return nullptr;
        // The test takes its own reference before the pool is drained. In the other order the
        // drain could free the screen while the test still points to it.
        s->retain();
        s->SetActive(true);
        vx::AutoreleasePool::instance().drain();
        m_open.push_back(s);
        return s;
    }
    // The screens go first, while the game and player they were built on still exist. Story takes
    // those down last.
    void TearDown() override {
        for (c_Scene* s : m_open) s->release();
        m_open.clear();
        c_SaveLinks::setCurrent(nullptr);
        Story::TearDown();
    }
    // A missing label gives a text that matches nothing expected, so the check fails with a
    // readable message and no null is followed.
    static std::string text(c_Interface* s, const std::string& label) {
        c_InterfaceLabel* l = s->FindLabel(label.c_str());
        return l ? l->getString() : "<none>";
    }
    // Looks for a button first and then for a label. A name that is neither is a failure of its
    // own and not just hidden: otherwise a misspelt name would let every check that expects false
    // pass.
    static bool shown(c_Interface* s, const std::string& name) {
        if (c_Sprite* b = s->FindButton(name.c_str())) return b->isVisible();
        if (c_InterfaceLabel* l = s->FindLabel(name.c_str())) return l->isVisible();
        ADD_FAILURE() << "no widget " << name;
        return false;
    }
    static std::string image(c_Interface* s, const std::string& name) {
        c_Sprite* b = s->FindButton(name.c_str());
        return b ? b->m_ImageName : "<none>";
    }
    std::string shippedText(const char* key) const { return texts.GetString(key); }
    // Keeps the calls that open or close a screen, in order; rfind with position 0 tests for a
    // prefix. The calls add up over a whole test unless it clears them, so an expected list covers
    // all screens opened so far.
    std::vector<std::string> pushes() const {
        std::vector<std::string> p;
        for (const auto& c : manager->calls)
            if (c.rfind("push ", 0) == 0 || c.rfind("pop", 0) == 0) p.push_back(c);
        return p;
    }
    void doneQuest(int q) { user->m_BigData.m_QuestCompleted[q] = 1; }
    // n people, person i on a task of level i (quest 101 + 2i, after its opening 100 + 2i).
    void readLog(int n) {
        // Person 2, for example, gets opening 104 and task 105 at level 2. Levels rise with the
        // ids, so the log's order is simply 101, 103, 105 and so on, and the tests can tell an
        // index from a quest id at once.
        std::string quests, npcs;
        for (int i = 0; i < n; ++i) {
            quests += pair(100 + 2 * i, 101 + 2 * i, "q831_name", i);
            npcs += npc(i, "npc_tobin", {100 + 2 * i, 101 + 2 * i});
        }
        readNPCs(quests, npcs);
        // With its opening done each task becomes current. Skip this and the log would be empty,
        // since the openings have no title.
        for (int i = 0; i < n; ++i) doneQuest(100 + 2 * i);
    }

    // Holds one reference for each screen opened. A test that releases a screen early must take it
    // out of here first.
    std::vector<c_Scene*> m_open;
    c_GameSaveLinks m_saveLinks;
};

// ---- The quest log ----

TEST_F(JournalTest, TheLogListsEachPersonsCurrentQuestByLevelAndColoursWhatCanBeHandedIn) {
    // A (level 2), B (level 1), C (level 2) in NPC order come out B, C, A; C can be handed in.
    // Quest 0 has a title, yet an NPC with no current quest lists nothing; repeatable and
    // untitled quests are never listed.
    readNPCs("<Quest id=\"0\" Text=\"q\" name=\"q821_name\" Next=\"-1\" Level=\"0\"/>" +
                 pair(10, 11, "q831_name", 2, kWood) + pair(20, 21, "q833_name", 1, kWood, 0) +
                 pair(30, 31, "q835_name", 2) + pair(40, 41, "q841_name", 1) +
                 "<Quest id=\"51\" Text=\"q\" name=\"q851_name\" Next=\"-1\" Repeat=\"true\"/>",
             npc(0, "npc_ilse", {10, 11}) + npc(1, "npc_tobin", {20, 21}) + npc(2, "npc_haskel", {30, 31}) +
                 npc(3, "npc_fern", {40, 41}) + npc(4, "npc_odo", {51}) + npc(5, "npc_wenna", {}));
    // Quest 40 is left undone on purpose: Fern's current quest is then the untitled opening, so
    // her titled task 41 must not appear.
    for (int q : {10, 20, 30}) doneQuest(q);
    auto* log = open<c_MenuQuest>("menuquest");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(game->m_InfoMenuTab, 1);
    EXPECT_EQ(log->m_QuestIds, (std::vector<int>{21, 31, 11}));
    // The window starts one place above the list, so its first row is a spacer holding -1 and row
    // r shows quest r - 1. That is why the table below counts its rows from 1.
    EXPECT_EQ(log->m_RowQuests, (std::vector<int>{-1, 21, 31, 11}));
    const struct {
        int row;
        const char* title;
        const char* face;
        const char* level;
        bool green;
        const char* bullet;
    } rows[] = {
        {1, "q833_name", "npc_tobin_face", "1", false, "bullet_empty_quest"},
        {2, "q835_name", "npc_haskel_face", "2", true, "bullet_quest"},
        {3, "q831_name", "npc_ilse_face", "2", false, "bullet_quest"},
    };
    for (const auto& r : rows) {
        const std::string n = std::to_string(r.row);
        EXPECT_EQ(text(log, "menu_item" + n), shippedText(r.title)) << r.row;
        EXPECT_EQ(image(log, "menuiconitem" + n), r.face) << r.row;
        EXPECT_EQ(text(log, "menu_level" + n), r.level) << r.row;
        EXPECT_EQ(image(log, "menubulletitem" + n), r.bullet) << r.row;
        const vx::Color3B c = log->FindLabel(("menu_item" + n).c_str())->getColor();
        // The green channel alone tells the two colours apart: 122 for a quest that can be handed
        // in, 27 for one still open.
        EXPECT_EQ(c.g, r.green ? 122 : 27) << r.row;
        EXPECT_TRUE(shown(log, "menutextitem" + n)) << r.row;
    }
    // The window has a fixed number of row widgets. Those past the last quest have to be hidden,
    // or they would show whatever they were built with.
    for (int r = 4; r < c_MenuQuest::kRows; ++r)
        for (const char* w : {"menuiconitem", "menutextitem", "menu_item", "menuinfoitem"})
            EXPECT_FALSE(shown(log, w + std::to_string(r))) << w << r;
    EXPECT_FALSE(shown(log, "Empty"));

    // A tap on a quest opens its detail; the spacer, empty rows and drags open nothing.
    log->MenuItemClick(2);
    log->MenuItemInfo(0);
    log->MenuItemClick(5);
    log->MenuItemClick(9);
    c_Input input;
    g_Input = &input;
    // Row 1 holds quest 21 and would open it on a plain tap. With the drag flag set, the end of a
    // drag over the row must not count as a tap.
    input.m_Dragged[0] = true;
    log->MenuItemClick(1);
    // input is a local, so the global pointer has to be cleared before the test returns.
    g_Input = nullptr;
    EXPECT_EQ(pushes(), (std::vector<std::string>{"push detailquest 31"}));
}

// The first row has both openings undone, so neither person has a titled quest. Finishing 10 makes
// task 11 current but open, as it waits for quest 30; finishing 30 as well lets it be handed in.
// In these rows the two quest marks are never shown together.
TEST_F(JournalTest, TheTabMarksFollowTheFirstPersonWithAQuestAndTheTreasureMaps) {
    const struct {
        const char* what;
        std::vector<int> done;
        bool handIn, open, treasure;
    } rows[] = {
        {"no quest at all", {}, false, false, false},
        {"the first person's quest is open", {10}, false, true, false},
        {"the first person's quest can be handed in", {10, 30, 200}, true, false, true},
    };
    readNPCs(pair(10, 11, "q831_name", 2, R"(<Condition Type="QuestCompleted" Value="30"/>)") + pair(30, 31, "q835_name", 1),
             npc(0, "npc_ilse", {10, 11}) + npc(1, "npc_tobin", {30, 31}));
    for (const auto& r : rows) {
        user->Init();
        for (int q : r.done) {
            // 200 in the list is not a quest: it tells the loop to give the player treasure map
            // 100.
            if (q == 200) user->AddInventory(100, 1, true);
            else doneQuest(q);
        }
        auto* tab = open<c_Help>("help");
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(shown(tab, "QuestCompletedMark_tabs"), r.handIn) << r.what;
        EXPECT_EQ(shown(tab, "QuestMark"), r.open) << r.what;
        EXPECT_EQ(shown(tab, "TreasureMark"), r.treasure) << r.what;
    }
    EXPECT_EQ(game->m_InfoMenuTab, 0);
}

// The tasks left during the voyage, 173 to 179, belong to the persons numbered 36 to 39, as (173 -
// 101) / 2 = 36. Condition 223 starts the limit and 224 lifts it, with 223 still set.
TEST_F(JournalTest, DuringTheVoyageOnlyTheShipsPeopleCount) {
    readLog(40);
    EXPECT_EQ(journal::LogQuests().size(), 40u);
    user->SetCondition(223, true);
    EXPECT_EQ(journal::LogQuests(), (std::vector<int>{173, 175, 177, 179}));
    user->SetCondition(224, true);
    EXPECT_EQ(journal::LogQuests().size(), 40u);
}

// The row widgets do not travel with the list. They slide by the offset, and once a whole row has
// gone by the offset returns to 0 and the contents move on by one. Drags of -30 and -40 make -70,
// past the 58 that is enough for a row: the first index goes from -1 to 0 and the rest is dropped.
TEST_F(JournalTest, TheWindowDragsRowByRowAndStopsAtBothEnds) {
    // (quests in the log, drags in screen points) -> (first index, offset)
    const struct {
        int quests;
        std::vector<int> drags;
        int first, offset;
    } rows[] = {
        {3, {-30}, -1, 0},          // a short log does not move up
        {3, {40}, -1, 0},           // nor down at its top
        {10, {-30}, -1, -30},       // a long one follows the finger
        {10, {-30, -40}, 0, 0},     // a whole row up: the window moves on by one
        {10, {-30, 20}, -1, -10},   // and back
        {10, {-30, 40}, -1, 0},     // back past the top stops there
        {10, {-100}, 0, 0},         // one drag moves at most a row
        {10, {-58, -58, -58, -58}, 3, 0},
        {10, {-58, -58, -58, -58, -58}, 4, 0},
        {10, {-58, -58, -58, -58, -58, -58}, 4, 0},  // five left: the bottom
        {10, {-58, 58}, -1, 0},
    };
    for (const auto& r : rows) {
        // Each case needs a log of its own length, so the quests and people of the case before are
        // released first. That empties the catalogues, which is why the objects are read again
        // too.
        game->ReleaseCatalogues();
        readObjects(kObjects);
        user->Init();
        readLog(r.quests);
        auto* log = open<c_MenuQuest>("menuquest");
        ASSERT_NE(log, nullptr);
        // Taken before the drags, at offset 0, as the place against which the slide is measured.
        const float y0 = log->FindButton("menutextitem1")->getPositionY();
        std::string trace;
        for (int d : r.drags) {
            log->InitiateScroll(d);
            trace += std::to_string(d) + " ";
        }
        EXPECT_EQ(log->m_FirstIndex, r.first) << r.quests << " quests, drags " << trace;
        EXPECT_EQ(log->m_ScrollOffset, r.offset) << r.quests << " quests, drags " << trace;
        // The rows stand where the offset says.
        EXPECT_FLOAT_EQ(log->FindButton("menutextitem1")->getPositionY(), y0 + static_cast<float>(r.offset)) << trace;
        // The window's first row holds the quest at its first index (a spacer above the first).
        const int firstRow = r.first >= 0 ? log->m_QuestIds[static_cast<size_t>(r.first)] : -1;
        EXPECT_EQ(log->m_RowQuests.front(), firstRow) << trace;
    }
}

TEST_F(JournalTest, AnEmptyLogSaysSo) {
    // Tobin's and other tasks are absent here, and Ilse's opening is not done. Her current quest
    // is therefore untitled, and the log is empty although a titled task exists in the catalogue.
    readNPCs(pair(10, 11, "q831_name", 1), npc(0, "npc_ilse", {10, 11}));
    auto* log = open<c_MenuQuest>("menuquest");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(shown(log, "Empty"));
    EXPECT_TRUE(log->m_QuestIds.empty());
}

// ---- The quest detail ----

class QuestDetailTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        c_CatalogueReader monsters("tolm_scenes/monsters.data");
        monsters.LoadText(kMonsters);
        game->ReadMonsters(monsters);
        // A recipe that creates object 800 is what turns the step asking for it into one to craft.
        // Object 200 has no recipe, so its step says to gather. The recipe is handed to the game's
        // list and not deleted here.
        auto* plan = new c_RecipeList(0);
        plan->create = 800;
        game->m_Recipes.push_back(plan);
        // Five steps: a club to craft, wood to gather, gold, slimes, a word with Ilse (done).
        readNPCs(R"(<Quest id="10" Text="q" Next="-1"/>
          <Quest id="11" Text="q" name="q831_name" Next="-1" Level="3" Progress="10">
            <Condition Type="OwnItem" Value="800" Quantity="1"/>
            <Condition Type="OwnItem" Value="200" Quantity="4"/>
            <Condition Type="MonsterKilled" Value="1" Quantity="3"/>
            <Condition Type="TalkTo" Value="0" Quantity="12"/>
            <Condition Type="QuestCompleted" Value="10"/>
            <Reward ObjectID="617" Quantity="1"/></Quest>
          <Quest id="12" Text="q" Next="-1"/>
          <Quest id="13" Text="q" name="q833_name" Next="-1" Level="1">
            <Condition Type="OwnItem" Value="150" Quantity="30"/>
            <Condition Type="MonsterKilled" Value="149" Quantity="3"/>
            <Condition Type="TalkTo" Value="77" Quantity="12"/>
            <Reward ObjectID="39" Quantity="2"/></Quest>
          <Quest id="14" Text="q" name="q835_name" Next="-1" Level="1"><Reward ObjectID="100" Quantity="1"/></Quest>
          <Quest id="15" Text="q" name="q841_name" Next="-1" Level="1"/>)",
                 npc(0, "npc_ilse", {12}) + npc(1, "npc_tobin", {10, 11, 13, 14, 15}));
        // Sets how far each step is: two of four pieces of wood, one of three slimes. The coins
        // serve quest 13, whose object 150 is counted from the purse and not from the inventory.
        user->AddInventory(200, 2, true);
        user->m_BigData.m_MonsterKilled[1] = 1;
        user->Coin = 12;
        // In a TalkTo step Value is the person and Quantity the quest to finish with them.
        // Completing 12 therefore marks the step about Ilse as done, and it shows the text code_32
        // where a count would stand.
        doneQuest(12);
    }
};

TEST_F(QuestDetailTest, EachStepShowsWhatItAsksAndHowFarItIs) {
    // Bit 1 is Tobin, who gives quest 11. It is set first so that opening the detail has something
    // to clear.
    game->m_NPCNewQuest.set(1);
    auto* d = open<c_MenuQuestDetail>("detailquest", 11);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(game->m_NPCNewQuest.test(1)) << "read: the giver shows no new quest";
    EXPECT_EQ(text(d, "menu_Title"), shippedText("q831_name"));
    EXPECT_EQ(text(d, "menu_Level"), "3");
    EXPECT_EQ(image(d, "item_icon"), "npc_tobin_face");
    EXPECT_FALSE(shown(d, "menu_Optional"));
    // Slot 4 stays hidden although the quest has five conditions: the last one, a quest to
    // complete, gets no row of its own.
    const struct {
        int slot;
        bool shown;
        const char* icon;
        const char* words;
        const char* object;
        const char* quantity;  // null: hidden
    } rows[] = {
        {0, true, "icon_craft", "StepCraft", "item_800", "0/1"},
        {1, true, "icon_gather", "Gather", "item_200", "2/4"},
        {2, true, "icon_fight", "Kill", "mon_slime", "1/3"},
        {3, true, "icon_talk", "Talk to", "npc_ilse_face", "code_32"},
        {4, false, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        const std::string i = std::to_string(r.slot);
        EXPECT_EQ(shown(d, "IconStep" + i), r.shown) << r.slot;
        EXPECT_EQ(shown(d, "TextStep" + i), r.shown) << r.slot;
        EXPECT_EQ(shown(d, "IconObject" + i), r.shown) << r.slot;
        EXPECT_EQ(shown(d, "TextQuantity" + i), r.quantity != nullptr) << r.slot;
        // A hidden slot has null for its expected texts, and building a string from null is
        // undefined, so the checks below must not be reached.
        if (!r.shown) continue;
        EXPECT_EQ(image(d, "IconStep" + i), r.icon) << r.slot;
        EXPECT_EQ(text(d, "TextStep" + i), shippedText(r.words)) << r.slot;
        // Compares the start of the name only, so a picture whose name adds something to the
        // resource name still matches.
        EXPECT_EQ(image(d, "IconObject" + i).rfind(r.object, 0), 0u) << r.slot << " " << image(d, "IconObject" + i);
        // code_32 in the table is a text key, to be looked up like the other words. The remaining
        // quantities are the literal text on the screen.
        const std::string q = r.quantity == std::string("code_32") ? shippedText("code_32") : r.quantity;
        EXPECT_EQ(text(d, "TextQuantity" + i), q) << r.slot;
    }
    // The reward: an axe with its description.
    EXPECT_TRUE(shown(d, "title_reward"));
    EXPECT_FALSE(shown(d, "title_reward_text"));
    EXPECT_TRUE(shown(d, "reward_quantity"));
    EXPECT_EQ(text(d, "reward_quantity"), "1");
    EXPECT_EQ(image(d, "reward_icon"), "item_617");
    EXPECT_TRUE(shown(d, "Rewardinfoitem"));
}

// Exactly one of the two titles shows: title_reward with a reward, title_reward_text without. The
// detail button depends on the kind of object and not just on its description: map 100 has a
// description and still gets no button.
TEST_F(QuestDetailTest, TheRewardShowsAsItsKindAsks) {
    const struct {
        int quest;
        bool reward, quantity, info;
    } rows[] = {
        {11, true, true, true},    // an item with a description
        {13, true, false, true},   // more hearts: no amount
        {14, true, true, false},   // a treasure map has no detail of its own
        {15, false, false, false}, // none
    };
    for (const auto& r : rows) {
        auto* d = open<c_MenuQuestDetail>("detailquest", r.quest);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(shown(d, "title_reward"), r.reward) << r.quest;
        EXPECT_EQ(shown(d, "title_reward_text"), !r.reward) << r.quest;
        EXPECT_EQ(shown(d, "reward_icon"), r.reward) << r.quest;
        EXPECT_EQ(shown(d, "reward_quantity"), r.quantity) << r.quest;
        EXPECT_EQ(shown(d, "Rewardinfoitem"), r.info) << r.quest;
    }
}

TEST_F(QuestDetailTest, StepsNamingNothingThatExistsStayHidden) {
    // Gold counts from the purse; a monster past the kill table and an unknown person show no row.
    auto* d = open<c_MenuQuestDetail>("detailquest", 13);
    ASSERT_NE(d, nullptr);
    // The player has 12 coins and no entry was made for object 150, so 12/30 can come from the
    // purse alone.
    EXPECT_EQ(text(d, "TextQuantity0"), "12/30");
    // The two steps keep their slots and are hidden there; nothing else is moved up into their
    // place.
    for (int i : {1, 2}) {
        EXPECT_FALSE(shown(d, "IconStep" + std::to_string(i))) << i;
        EXPECT_FALSE(shown(d, "TextQuantity" + std::to_string(i))) << i;
    }
}

TEST_F(QuestDetailTest, OnlyItemStepsAndTheRewardOpenAnItemsDetail) {
    auto* d = open<c_MenuQuestDetail>("detailquest", 11);
    ASSERT_NE(d, nullptr);
    // Indexes 0 and 1 are the item steps and -1 is the reward. Steps 2 and 3 are a monster and a
    // person, 4 is the quest step without a row, and 5 and -2 lie outside the range: none of these
    // opens anything.
    for (int index : {0, 1, 2, 3, 4, -1, 5, -2}) d->MenuItemInfo(index);
    d->MenuItemClick(0);
    EXPECT_EQ(pushes(), (std::vector<std::string>{"push detailitem 800", "push detailitem 200", "push detailitem 617",
                                                  "push questmap 11"}));
}

// The detail asks to be closed as soon as it opens, without a frame being run. It is still there
// until the manager acts, so a tap on the reward has to cope with having no quest.
TEST_F(QuestDetailTest, AQuestThatDoesNotExistClosesTheDetail) {
    auto* d = open<c_MenuQuestDetail>("detailquest", 999);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(pushes(), (std::vector<std::string>{"pop 1"}));
    d->MenuItemInfo(-1);
    EXPECT_EQ(pushes().size(), 1u);
}

TEST_F(QuestDetailTest, AQuestNoOneGivesShowsWithoutAFace) {
    // Reading the people has already recorded Tobin as the giver. The field is set back afterwards
    // to get a quest that nobody gives.
    game->m_Quests[15]->m_NPCId = -1;
    auto* d = open<c_MenuQuestDetail>("detailquest", 15);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(shown(d, "item_icon"));
    EXPECT_EQ(text(d, "menu_Title"), shippedText("q841_name"));
}

// ---- The hints list and the hint popup ----

class HintsTest : public JournalTest {
protected:
    // Hints 12, 13 and 14 share completion 591, which no test here sets, so their triggers alone
    // decide how many rows the list has. Hint 11 is the one with a place on the map.
    void SetUp() override {
        JournalTest::SetUp();
        c_CatalogueReader reader("tolm_scenes/help.data");
        reader.LoadText(R"(<root><helps>
          <help id="10"><text1 value="help_10_1"/><text2 value="help_10_2"/>
            <trigger type="Object" value="200"/><completed type="Object" value="800"/></help>
          <help id="11"><text1 value="help_11_1"/><text2 value="help_11_2"/>
            <trigger type="Quest" value="831"/><completed type="Object" value="609"/>
            <Location X="42" Y="27" Size="1"/></help>
          <help id="12"><text1 value="help_12_1"/><text2 value="help_12_2"/>
            <trigger type="Condition" value="590"/><completed type="Condition" value="591"/></help>
          <help id="13"><text1 value="help_13_1"/><text2 value="help_13_2"/>
            <trigger type="Condition" value="592"/><completed type="Condition" value="591"/></help>
          <help id="14"><text1 value="help_14_1"/><text2 value="help_14_2"/>
            <trigger type="Condition" value="593"/><completed type="Condition" value="591"/></help>
        </helps></root>)");
        game->ReadHelp(reader);
    }
};

TEST_F(HintsTest, TheListShowsTheHintsReadyAndNotDoneInIdOrder) {
    user->AddInventory(200, 1, true);
    user->m_BigData.m_QuestCompleted[831] = 1;
    user->SetCondition(590, true);
    user->AddInventory(609, 1, true);  // hint 11 is done
    auto* list = open<c_Help>("help");
    ASSERT_NE(list, nullptr);
    // Hint 10 is ready through object 200 and waits for 800. Hint 11 is ready through quest 831
    // but done by 609, and 13 and 14 have no trigger met.
    EXPECT_EQ(list->m_RowHints, (std::vector<int>{10, 12}));
    EXPECT_EQ(text(list, "SecondaryTask_0"), shippedText("help_10_1"));
    EXPECT_EQ(text(list, "SecondaryTask_1"), shippedText("help_12_1"));
    EXPECT_EQ(image(list, "OptionalLock_1"), "lightbulb");
    // The touch carries the row counted from 1, while the widget names count from 0: the second
    // row is OptionalBullet_1 and sends 2.
    EXPECT_EQ(list->FindTouch("OptionalBullet_1")->Parameter1, 2);
    EXPECT_EQ(c_Help::GetNbCompletedQuests(), 1);
    // Rows count from 1; a row that does not exist opens nothing.
    for (int row : {0, 3, -1, 2}) list->MenuItemClick(row);
    EXPECT_EQ(pushes(), (std::vector<std::string>{"push popuphelp 12"}));
}

TEST_F(HintsTest, TheListDragsWithinItsRowsAndOnlyWhileOnTop) {
    for (int c : {590, 592, 593}) user->SetCondition(c, true);
    auto* list = open<c_Help>("help");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_RowCount, 3);
    c_Input input;
    g_Input = &input;
    // Nothing in the test resets this value between frames, so each update sees the same movement
    // of 40 points until it is changed by hand.
    input.m_DeltaY[0] = -40;
    // Covered by the hint popup, the list stays where it is.
    list->SetActive(false);
    list->update(0.016f);
    EXPECT_EQ(list->m_ScrollOffset, 0);
    list->SetActive(true);
    const float y0 = list->FindButton("OptionalLock_0")->getPositionY();
    list->update(0.016f);
    // Three rows move by ten points at most: past that they spring back on the next frame.
    EXPECT_EQ(list->m_ScrollOffset, -40);
    list->update(0.016f);
    // The offset was past the limit, so this frame brings it back to -10 even though the input
    // still says -40. The limit is held on the frame after a drag, not during it.
    EXPECT_EQ(list->m_ScrollOffset, -10);
    EXPECT_FLOAT_EQ(list->FindButton("OptionalLock_0")->getPositionY(), y0 - 10);
    input.m_DeltaY[0] = 25;
    list->update(0.016f);
    // From -10 a movement of 25 would end at 15, above the top. This side is held at once, in the
    // same frame.
    EXPECT_EQ(list->m_ScrollOffset, 0);
    g_Input = nullptr;
}

TEST_F(HintsTest, ThePopupExplainsTheHintAndPointsToTheMapWhenItHasPlaces) {
    const float H = static_cast<float>(GetVisibleHeight());
    auto* located = open<c_PopUpHelp>("popuphelp", 11);
    ASSERT_NE(located, nullptr);
    EXPECT_EQ(text(located, "menu_text"), shippedText("help_11_2") + std::string(" (") + shippedText("See Map") + ")");
    EXPECT_TRUE(shown(located, "Minimap"));
    // With places to show, the text sits 30 points below the middle and the map button appears; a
    // hint without places keeps its text in the middle.
    EXPECT_FLOAT_EQ(located->FindLabel("menu_text")->getPositionY(), H / 2 - 30);
    located->MenuItemClick(0);
    auto* plain = open<c_PopUpHelp>("popuphelp", 12);
    ASSERT_NE(plain, nullptr);
    // Runs a frame to show that a popup for an existing hint stays open: the calls at the end hold
    // no pop.
    plain->update(0.016f);
    EXPECT_EQ(text(plain, "menu_text"), shippedText("help_12_2"));
    EXPECT_FALSE(shown(plain, "Minimap"));
    EXPECT_FLOAT_EQ(plain->FindLabel("menu_text")->getPositionY(), H / 2);
    EXPECT_EQ(pushes(), (std::vector<std::string>{"push questmap 11"}));
}

TEST_F(HintsTest, APopupForAHintThatDoesNotExistCloses) {
    auto* p = open<c_PopUpHelp>("popuphelp", 77);
    ASSERT_NE(p, nullptr);
    p->update(0.016f);
    EXPECT_EQ(pushes(), (std::vector<std::string>{"pop 1"}));
}

// ---- Treasure maps ----

TEST_F(JournalTest, TreasureMapsLieTwoARowAndDragOnlyWhenThereAreMoreThanFour) {
    const struct {
        int maps;
        int lowest;
    } rows[] = {{0, 0}, {4, 0}, {5, -150}};
    // Four maps fill two rows and do not scroll. The fifth starts a third row, which lets the list
    // move up by 150.
    for (const auto& r : rows) {
        user->Init();
        user->AddInventory(21, 1, true);
        for (int i = 0; i < r.maps; ++i) user->AddInventory(100 + i, 1, true);
        // Each case opens the tab anew, and the calls of the case before would otherwise count in
        // its list.
        manager->calls.clear();
        auto* tab = open<c_MenuMap>("menumap");
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(static_cast<int>(tab->m_Maps.size()), r.maps);
        EXPECT_EQ(shown(tab, "Empty"), r.maps == 0) << r.maps;
        EXPECT_EQ(tab->LowestOffset(), r.lowest) << r.maps;
        if (r.maps == 0) {
            EXPECT_TRUE(pushes().empty());
            continue;
        }
        EXPECT_EQ(pushes(), (std::vector<std::string>{"push tutorial 36"})) << r.maps;
        EXPECT_NE(tab->FindButton("MiniMap_0"), nullptr) << "map 100 has a place";
        EXPECT_EQ(tab->FindButton("MiniMap_1"), nullptr) << "map 101 has none";
        // A long drag overshoots and springs back to the lowest offset; a drag down returns to the top.
        tab->InitiateScroll(-400);
        // The drag of -400 may leave the list below its limit; the next call, however small, is
        // what brings it back. With four maps the limit is 0, so the list ends where it began.
        tab->InitiateScroll(-1);
        EXPECT_EQ(tab->m_ScrollOffset, r.lowest) << r.maps;
        tab->InitiateScroll(1000);
        EXPECT_EQ(tab->m_ScrollOffset, 0) << r.maps;
    }
    // Marks the tutorial as seen. The player still has the five maps of the last case, so the tab
    // would open it again without this.
    user->m_BigData.m_TutorialSeen[36] = 1;
    manager->calls.clear();
    game->m_NewMapItem = true;
    auto* seen = open<c_MenuMap>("menumap");
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(pushes().empty()) << "the tutorial shows once";
    // Both calls take the object's id and not its place in the list. A tap on the map opens its
    // detail and the info button shows it on the quest map.
    seen->MenuItemClick(100);
    seen->MenuItemInfo(100);
    EXPECT_EQ(pushes(), (std::vector<std::string>{"push detailitem 100", "push questmap 100"}));
    EXPECT_EQ(game->m_InfoMenuTab, 2);
    // Taken off the list first, or TearDown would release it a second time. The release then drops
    // the test's last reference, and closing the screen is what clears the new map flag.
    m_open.pop_back();
    seen->release();
    EXPECT_FALSE(game->m_NewMapItem) << "closing the tab: the maps have been seen";
}

// ---- A quest completed while the journal covers its dialog ----

TEST_F(JournalTest, TheRewardFliesFromTheDialogThatCompletesItWhateverScreenIsOnTop) {
    readNPCs(R"(<Quest id="31" Text="q" name="q841_name" Next="-1" Level="1"><Reward ObjectID="617" Quantity="1"/></Quest>)",
             npc(0, "npc_haskel", {31}));
    auto* d = static_cast<c_Dialog*>(c_Dialog::create("dialog", 31, 0));
    ASSERT_NE(d, nullptr);
    // The dialog is made directly and not through open, so the test keeps and releases this
    // reference itself.
    d->retain();
    vx::AutoreleasePool::instance().drain();
    // The journal opened over the dialog: it is the top screen while the text types to its end.
    auto* log = open<c_MenuQuest>("menuquest");
    ASSERT_NE(log, nullptr);
    // Adding the log to the manager is what makes it the top scene. The dialog is never added, so
    // a reward sent to the top scene would reach the log.
    manager->addChild(log);
    ASSERT_EQ(manager->GetTopScene(), log);
    d->SetActive(false);
    // Each update is one character's delay, so 200 of them type the text to its end. Quest 31 has
    // no conditions and is completed there, even with the dialog inactive.
    for (int i = 0; i < 200; ++i) d->update(c_Dialog::kCharacterDelay);
    EXPECT_TRUE(user->m_BigData.m_QuestCompleted[31]);
    EXPECT_EQ(d->m_RewardObject, 617) << "the completing dialog shows the reward";
    // The log is not rebuilt behind the player's back: it still lists 31, though the quest is now
    // done.
    EXPECT_EQ(log->m_RowQuests, (std::vector<int>{-1, 31})) << "the journal is left as it was";
    manager->removeChild(log);
    d->release();
}

TEST_F(JournalTest, TheWheelScrollsTheQuestLogOnTop) {
    readLog(10);
    auto* log = open<c_MenuQuest>("menuquest");
    ASSERT_NE(log, nullptr);
    // The wheel is sent to the screen on top of the manager, so the log has to be added there;
    // opening it alone would not be enough.
    manager->addChild(log);
    c_GameFrameworkLinks links;
    links.Scroll(-1);
    links.Scroll(-1);
    // One notch of the wheel moves the list by 6 points, so two down give -12 and one up returns
    // to -6. Both stay well short of a whole row, and the offset shows the sum directly.
    EXPECT_EQ(log->m_ScrollOffset, -12);
    links.Scroll(1);
    EXPECT_EQ(log->m_ScrollOffset, -6);
    manager->removeChild(log);
}
