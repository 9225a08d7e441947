// The dialog screen: the typewriter and its pauses, skipping and paging along a quest chain,
// completing a quest with its rewards and the save agreeing, and what closing it sets off.
#include "StoryFixture.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_NPC.h"
#include "game/c_Quest.h"

using namespace storytest;

namespace {

const char* kObjects = R"(
  <Object id="21" Resource="item_21" Label="obj_21" Max="-1"/>
  <Object id="25" Resource="item_25" Label="obj_25" Max="-1"/>
  <Object id="150" Resource="item_150" Label="obj_150" Max="-1"/>
  <Object id="602" Resource="item_602" Label="obj_602" Type="1" Max="1"/>)";

// Tobin asks for planks (an untitled explanation, then the titled task paying gold); a chain of
// two pages paying experience at its end; a repeatable notice on a board; a page that sets a
// condition; Ilse's opening quest 2 and dialog 701, which closing 2 opens.
const char* kQuests = R"(
  <Quest id="830" Text="t830" Next="-1"/>
  <Quest id="831" Text="t831" name="n831" Next="-1"><Condition Type="OwnItem" Value="21" Quantity="4"/>
    <Reward ObjectID="150" Quantity="10"/></Quest>
  <Quest id="840" Text="t840" Next="841"/>
  <Quest id="841" Text="t841" Next="-1"><Reward ObjectID="21" Quantity="3"/></Quest>
  <Quest id="842" Text="t842" Next="-1"><Reward ObjectID="602" Quantity="1"/></Quest>
  <Quest id="870" Text="t870" Next="-1" Repeat="true"><Reward ObjectID="150" Quantity="2"/></Quest>
  <Quest id="880" Text="t880" Next="-1"><SetCondition Value="590"/></Quest>
  <Quest id="881" Text="t881" Next="77"/>
  <Quest id="2" Text="t2" Next="-1"/>)";
const char* kNPCs = R"(
  <NPC id="0" Resource="npc_ilse" Name="npc_0" Bubble="left" MapID="150"><Quest id="2"/></NPC>
  <NPC id="1" Resource="npc_tobin" Name="npc_1" Bubble="right" MapID="0">
    <Quest id="830"/><Quest id="831"/><Quest id="840"/><Quest id="841"/><Quest id="842"/><Quest id="880"/>
    <Quest id="881"/></NPC>
  <NPC id="2" Resource="npc_board" Name="npc_6" Bubble="right" MapID="0" Board="true"><Quest id="870"/></NPC>)";

}  // namespace

class DialogTest : public Story {
protected:
    void SetUp() override {
        Story::SetUp();
        links.texts = {{"t830", "Hi. Yo"},       {"t831", "Thanks!"}, {"t840", "One."}, {"t841", "Two."},
                       {"t842", "A raft."},      {"t870", "Notice"}, {"t880", "Glow"}, {"t881", "Hm"},
                       {"t2", "Up?"},            {"n831", "Planks"}};
        readObjects(kObjects);
        readNPCs(kQuests, kNPCs);
    }
    static std::string shown(c_Dialog* d) {
        c_InterfaceLabel* text = d->FindLabel("DialogText");
        return text ? text->getString() : "<no text>";
    }
};

TEST_F(DialogTest, TheTextTypesOutOneCharacterAStepAndPausesAfterASentence) {
    c_Dialog* d = open(830);
    ASSERT_NE(d, nullptr);
    // Frames of one character step each: a sentence end holds the next character for 0.5 s.
    const struct {
        int frames;  // since the dialog opened
        const char* visible;
        bool completed;
    } rows[] = {
        {0, "", false},       {1, "H", false},      {2, "Hi", false},     {3, "Hi.", false},
        {15, "Hi.", false},   {16, "Hi. ", false},  {17, "Hi. Y", false}, {18, "Hi. Yo", true},
        {40, "Hi. Yo", true},
    };
    int at = 0;
    for (const auto& r : rows) {
        frames(d, r.frames - at);
        at = r.frames;
        EXPECT_EQ(d->m_Shown, r.visible) << "after " << r.frames << " frames";
        EXPECT_EQ(shown(d), d->m_Shown) << "after " << r.frames << " frames";
        EXPECT_EQ(d->IsCompleted(), r.completed) << "after " << r.frames << " frames";
    }
    close(d);
}

TEST_F(DialogTest, StepDelaysAndStepsKeepCharactersWhole) {
    const struct {
        const char* shown;
        float delay;
    } delays[] = {
        {"", c_Dialog::kCharacterDelay},         {"a", c_Dialog::kCharacterDelay},
        {"Hi.", c_Dialog::kSentenceDelay},        {"Hi!", c_Dialog::kSentenceDelay},
        {"Hi?", c_Dialog::kSentenceDelay},        {"\xE3\x80\x82", c_Dialog::kSentenceDelay},
        {"x\xEF\xBC\x81", c_Dialog::kSentenceDelay}, {"\xE0\xA5\xA4", c_Dialog::kSentenceDelay},
        {"\xEF\xBC\x8E", c_Dialog::kSentenceDelay},  {"\xEF\xBC\x9F", c_Dialog::kSentenceDelay},
        {"\xE3\x80", c_Dialog::kCharacterDelay},  {"\x82", c_Dialog::kCharacterDelay},
        {"caf\xC3\xA9", c_Dialog::kCharacterDelay},
    };
    for (const auto& r : delays) EXPECT_FLOAT_EQ(c_Dialog::StepDelay(r.shown), r.delay) << r.shown;

    const struct {
        const char* shown;
        const char* whole;
        const char* next;
    } steps[] = {
        {"", "ab", "a"},
        {"caf", "caf\xC3\xA9!", "caf\xC3\xA9"},
        {"", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"},
        {"\xE6\x97\xA5", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"ab", "ab", "ab"},
        {"abc", "ab", "ab"},
    };
    for (const auto& r : steps) EXPECT_EQ(c_Dialog::NextStep(r.shown, r.whole), r.next) << r.whole;
}

TEST_F(DialogTest, TheBackKeySkipsToTheEndThenPagesAlongTheChainAndCloses) {
    c_Dialog* d = open(840);
    ASSERT_NE(d, nullptr);
    frames(d, 1);
    EXPECT_FALSE(d->IsCompleted());
    d->SkipText();
    EXPECT_EQ(d->m_Shown, "One.");
    frames(d, 1);
    EXPECT_TRUE(d->IsCompleted());
    EXPECT_TRUE(done(840));

    d->LoadPage(d->m_Page + 1);
    EXPECT_EQ(d->m_DialogId, 841);
    EXPECT_EQ(d->m_Shown, "");
    EXPECT_FALSE(d->IsCompleted());
    d->SkipText();
    frames(d, 1);
    EXPECT_TRUE(d->IsCompleted());
    EXPECT_EQ(user->GetNbInventory(21), 3);
    // The buttons change once the pause after the last sentence has passed.
    frames(d, 13);
    // The end of the chain: the arrow gives way to the close button, and the next page closes.
    EXPECT_FALSE(d->FindButton("arrownext")->isVisible());
    EXPECT_TRUE(d->FindButton("menuclose")->isVisible());
    manager->calls.clear();
    d->LoadPage(d->m_Page + 1);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"pop 1"});
    close(d);
}

TEST_F(DialogTest, ReadingToTheEndTakesTheItemsPaysOnceAndTheSaveAgrees) {
    user->m_BigData.m_NbInventory[21] = 6;
    user->Coin = 5;
    user->m_BigData.m_QuestCompleted[830] = 1;
    c_Dialog* d = open(831);
    ASSERT_NE(d, nullptr);
    frames(d, 200);
    EXPECT_TRUE(d->IsCompleted());
    EXPECT_EQ(user->GetNbInventory(21), 2);
    const int paid = game->m_Quests.at(831)->m_RewardQuantity;
    EXPECT_GE(paid, 10);
    EXPECT_EQ(user->Coin, 5 + paid);
    EXPECT_TRUE(done(831));
    // The gold flies from the dialog to the HUD; the flight ends after 2.5 s.
    EXPECT_EQ(std::count(manager->calls.begin(), manager->calls.end(), "reward 150"), 1);
    EXPECT_EQ(d->m_RewardObject, 150);
    frames(d, 70);
    EXPECT_EQ(d->m_RewardTimer, 0);
    EXPECT_FALSE(d->m_RewardIcon->isVisible());
    close(d);

    // The raft of another quest, then the save as read back.
    c_Dialog* raft = open(842);
    frames(raft, 100);
    close(raft);
    c_UserData saved;
    saved.Init();
    saved.LoadUserData();
    EXPECT_EQ(saved.Coin, 5 + paid);
    EXPECT_EQ(saved.GetNbInventory(602), 1);
    EXPECT_EQ(saved.GetNbInventory(21), 2);
    EXPECT_EQ(saved.m_BigData.m_QuestCompleted[831], 1);
    EXPECT_EQ(saved.m_BigData.m_QuestCompleted[842], 1);
}

TEST_F(DialogTest, ANewTitledQuestIsAnnouncedOnceAndARepeatNever) {
    // Reading Tobin's explanation makes his titled task the current one.
    c_Dialog* first = open(830);
    frames(first, 100);
    EXPECT_TRUE(first->m_ShowNewQuest);
    EXPECT_TRUE(game->m_NPCNewQuest[1]);
    close(first);
    c_Dialog* again = open(830);
    frames(again, 100);
    EXPECT_FALSE(again->m_ShowNewQuest) << "read before";
    close(again);

    // A repeatable notice on a board shows at once, completes at once and pays every time.
    user->Coin = 0;
    for (int read = 1; read <= 2; ++read) {
        c_Dialog* board = open(870);
        EXPECT_EQ(board->m_Shown, "Notice");
        frames(board, 1);
        EXPECT_TRUE(board->IsCompleted());
        EXPECT_FALSE(board->m_ShowNewQuest);
        EXPECT_EQ(user->Coin, 2 * read);
        close(board);
    }
}

TEST_F(DialogTest, APageSetsItsConditionWhenItOpens) {
    c_Dialog* d = open(880);
    EXPECT_TRUE(user->HasCondition(590));
    EXPECT_FALSE(done(880));
    close(d);
}

TEST_F(DialogTest, ADialogWithoutItsQuestClosesAndIsReported) {
    // No quest 999; quest 881 chains into a quest 77 that does not exist.
    c_Dialog* missing = open(999);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->m_DialogId, -1);
    frames(missing, 5);
    missing->SkipText();
    EXPECT_EQ(manager->calls, std::vector<std::string>{"pop 1"});
    manager->calls.clear();
    close(missing);
    EXPECT_TRUE(manager->calls.empty()) << "no hooks for a dialog that showed nothing";

    c_Dialog* chain = open(881);
    frames(chain, 10);
    chain->LoadPage(1);
    EXPECT_EQ(chain->m_DialogId, -1);
    frames(chain, 5);
    close(chain);
    size_t reports = 0;
    for (const auto& line : vx::Journal::get("stats").lines()) reports += line.find("DialogWithoutQuest") != std::string::npos;
    EXPECT_EQ(reports, 2u);
}

TEST_F(DialogTest, ClosingAsksItsTutorialsThenRunsTheStory) {
    c_Dialog* d = open(2);
    frames(d, 100);
    manager->calls.clear();
    close(d);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"tutorial 12 2", "tutorial 9 2", "push dialog 701"}));
}

TEST_F(DialogTest, ThePortraitRisesWithTheLineCount) {
    const int rows[][2] = {{1, 125}, {2, 125}, {3, 125}, {4, 110}, {5, 95}, {6, 80}, {7, 54}, {8, 24}, {12, 24}};
    for (const auto& r : rows) EXPECT_EQ(c_Dialog::PortraitOffset(r[0]), r[1]) << r[0] << " lines";
    // A one-line text on a portrait page: the portrait at the 3-line offset, 25 points higher.
    c_Dialog* d = open(830);
    EXPECT_FLOAT_EQ(d->FindButton("icon_perso")->getPositionY(), 360 + 125 - 25);
    EXPECT_FLOAT_EQ(d->FindLabel("DialogText")->getPositionY(), 360 + 150);
    close(d);
}
