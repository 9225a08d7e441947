// Quests and NPCs at work: conditions, what completing takes and pays, which quest an NPC offers,
// shops, and the wrap of quest texts.
#include <algorithm>

#include "CatalogueFixture.h"
#include "game/c_NPC.h"
#include "game/c_Quest.h"

namespace {

// The Type values decide how a reward is paid, so the reward rows depend on them; object 41 also
// names the spell it teaches. Max 1 on object 602 is what closes a shop entry. Ids 50 and 568 are
// used below without a definition here.
const char* kObjects = R"(<root><Objects>
  <Object id="2" Resource="item_2" Label="obj_2" Type="2" Max="-1"/>
  <Object id="21" Resource="item_21" Label="obj_21" Max="-1"/>
  <Object id="22" Resource="item_22" Label="obj_22" Max="-1"/>
  <Object id="25" Resource="item_25" Label="obj_25" Max="-1"/>
  <Object id="39" Resource="item_39" Label="obj_39" Type="21" Max="-1"/>
  <Object id="40" Resource="item_40" Label="obj_40" Type="6" Max="-1"/>
  <Object id="41" Resource="item_41" Label="obj_41" Type="23" Spell="4" Max="-1"/>
  <Object id="42" Resource="item_42" Label="obj_42" Type="24" Max="-1"/>
  <Object id="150" Resource="item_150" Label="obj_150" Max="-1"/>
  <Object id="221" Resource="item_221" Label="obj_221" Max="-1"/>
  <Object id="602" Resource="item_602" Label="obj_602" Max="1"/>
  <Object id="603" Resource="item_603" Label="obj_603" Max="-1"/>
  <Object id="612" Resource="item_612" Label="obj_612" Max="-1"/>
  <Object id="733" Resource="item_733" Label="obj_733" Max="-1"/>
</Objects></root>)";

}  // namespace

// Quests come in through the NPC reader, with the objects loaded first. Tests then change the
// user's saved tables directly and ask the same quest or NPC again, so answers must follow the
// current state and not the state at loading.
class QuestRulesTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        read(Objects, kObjects);
    }
    c_Quest* quest(int id, const std::string& attrs, const std::string& children = "") {
        // The text is always "q" and the id, and no name is given, so quests made here are
        // untitled.
        read(NPCs, "<root><Quests><Quest id=\"" + std::to_string(id) + "\" Text=\"q" + std::to_string(id) + "\" " +
                       attrs + ">" + children + "</Quest></Quests></root>");
        // Returns null when the reader registered no such quest; looking up with count first keeps
        // at() from throwing.
        return game->m_Quests.count(id) ? game->m_Quests.at(id) : nullptr;
    }
    void done(int q, bool d = true) { user->m_BigData.m_QuestCompleted[q] = d; }
};

TEST_F(QuestRulesTest, ConditionsHoldByTheirType) {
    const struct {
        const char* condition;
        std::function<void(c_UserData&)> holds;  // a state in which it holds
        std::function<void(c_UserData&)> fails;  // one in which it does not
    } rows[] = {
        {R"(Type="OwnItem" Value="21" Quantity="4")", [](c_UserData& u) { u.m_BigData.m_NbInventory[21] = 4; },
         [](c_UserData& u) { u.m_BigData.m_NbInventory[21] = 3; }},
        {R"(Type="OwnItem" Value="21" Quantity="0")", [](c_UserData& u) { u.m_BigData.m_NbInventory[21] = 0; },
         [](c_UserData& u) { u.m_BigData.m_NbInventory[21] = -1; }},
        {R"(Type="OwnItem" Value="150" Quantity="100")", [](c_UserData& u) { u.Coin = 100; },
         [](c_UserData& u) { u.Coin = 99; }},
        {R"(Type="QuestCompleted" Value="7")", [](c_UserData& u) { u.m_BigData.m_QuestCompleted[7] = 1; },
         [](c_UserData& u) { u.m_BigData.m_QuestCompleted[7] = 0; }},
        {R"(Type="MonsterKilled" Value="1" Quantity="3")", [](c_UserData& u) { u.m_BigData.m_MonsterKilled[1] = 3; },
         [](c_UserData& u) { u.m_BigData.m_MonsterKilled[1] = 2; }},
        {R"(Type="OutOfItem" Value="22")", [](c_UserData& u) { u.m_BigData.m_NbInventory[22] = 0; },
         [](c_UserData& u) { u.m_BigData.m_NbInventory[22] = 1; }},
        {R"(Type="ConditionCompleted" Value="590")", [](c_UserData& u) { u.m_BigData.m_Conditions[590] = 1; },
         [](c_UserData& u) { u.m_BigData.m_Conditions[590] = 0; }},
        {R"(Type="TalkTo" Value="12" Quantity="40")", [](c_UserData& u) { u.m_BigData.m_QuestCompleted[40] = 1; },
         [](c_UserData& u) {
             u.m_BigData.m_QuestCompleted[40] = 0;
             // Completing quest 12, the Value, must not help: TalkTo goes by the quest in
             // Quantity, here 40.
             u.m_BigData.m_QuestCompleted[12] = 1;
         }},
        {R"(Type="NotQuestCompleted" Value="8")", [](c_UserData& u) { u.m_BigData.m_QuestCompleted[8] = 0; },
         [](c_UserData& u) { u.m_BigData.m_QuestCompleted[8] = 1; }},
        // Ids outside the tables never hold (and are never read).
        {R"(Type="MonsterKilled" Value="150" Quantity="0")", nullptr, [](c_UserData&) {}},
        {R"(Type="QuestCompleted" Value="1000")", nullptr, [](c_UserData&) {}},
        {R"(Type="ConditionCompleted" Value="-4")", nullptr, [](c_UserData&) {}},
        {R"(Type="TalkTo" Quantity="-1")", nullptr, [](c_UserData&) {}},
    };
    // Each row gets a new quest id, starting well above the quests 7, 8, 12 and 40 that the rows
    // mark as done, so no tested quest counts as completed itself.
    int id = 100;
    for (const auto& row : rows) {
        c_Quest* q = quest(id++, "", std::string("<Condition ") + row.condition + "/>");
        ASSERT_TRUE(q) << row.condition;
        // A nullptr in the table becomes an empty std::function, which tests false, so rows that
        // can never hold go straight to the failing check.
        if (row.holds) {
            row.holds(*user);
            EXPECT_TRUE(q->IsReady()) << row.condition;
        }
        // Applied to the same user and the same quest after the holding state, so an answer
        // remembered from the first IsReady would show up here. OwnItem with quantity 0 holds at 0
        // but fails at -1, and for object 150 the amount is read from Coin.
        row.fails(*user);
        EXPECT_FALSE(q->IsReady()) << row.condition;
    }
}

TEST_F(QuestRulesTest, DoneQuestsAreOfferedAgainOnlyWhenRepeatable) {
    c_Quest* once = quest(1, "");
    c_Quest* again = quest(2, R"(Repeat="true")");
    EXPECT_TRUE(once->IsReady());
    // Both quests are marked as done, so Repeat is the only difference left between them.
    done(1);
    done(2);
    EXPECT_FALSE(once->IsReady());
    EXPECT_TRUE(again->IsReady());
}

TEST_F(QuestRulesTest, CompletingTakesWhatIsNotKept) {
    c_Quest* q = quest(1, "", R"(<Condition Type="OwnItem" Value="21" Quantity="2"/>
        <Condition Type="OwnItem" Value="150" Quantity="30"/>
        <Condition Type="OwnItem" Value="221" Quantity="1"/>
        <Condition Type="MonsterKilled" Value="1" Quantity="1"/>)");
    own(21, 5);
    own(221, 7);
    user->Coin = 50;
    // Called without asking IsReady first. Object 21 goes from 5 to 3 and Coin from 50 to 20,
    // while the MonsterKilled condition has nothing to take.
    q->RemoveItems();
    EXPECT_EQ(owned(21), 3);
    EXPECT_EQ(user->Coin, 20);
    EXPECT_EQ(owned(221), 0);  // emptied whatever it asked
    // Once one condition keeps its items, every later one does too.
    c_Quest* kept = quest(2, "", R"(<Condition Type="OwnItem" Value="21" Quantity="1" DontRemove="true"/>
        <Condition Type="OwnItem" Value="22" Quantity="1"/>)");
    own(22, 4);
    // Object 22 has no DontRemove of its own, yet all 4 stay because the condition before it has
    // one. The order of conditions in a quest therefore matters.
    kept->RemoveItems();
    EXPECT_EQ(owned(21), 3);
    EXPECT_EQ(owned(22), 4);
}

TEST_F(QuestRulesTest, RewardsArePaidByKind) {
    // The Coin figures are balances after Init, not amounts paid. The same quantity pays more as
    // object 50 than as object 150: 10 ends at 16 against 13, and 180 at 304 against 234.
    const struct {
        const char* reward;
        std::function<bool(c_UserData&, RecordingLinks&)> paid;
    } rows[] = {
        {R"(ObjectID="150" Quantity="15")", [](c_UserData& u, RecordingLinks&) { return u.Coin == 19; }},
        {R"(ObjectID="50" Quantity="10")", [](c_UserData& u, RecordingLinks&) { return u.Coin == 16; }},
        {R"(ObjectID="150" Quantity="10")", [](c_UserData& u, RecordingLinks&) { return u.Coin == 13; }},
        {R"(ObjectID="150" Quantity="180")", [](c_UserData& u, RecordingLinks&) { return u.Coin == 234; }},
        {R"(ObjectID="50" Quantity="180")", [](c_UserData& u, RecordingLinks&) { return u.Coin == 304; }},
        {R"(ObjectID="25" Quantity="20")", [](c_UserData& u, RecordingLinks&) { return u.Exp == 20; }},
        {R"(ObjectID="39" Quantity="1")",
         [](c_UserData& u, RecordingLinks&) { return u.MaxHP == 120 && u.Hp == 120 && u.m_BigData.m_NbInventory[39] == -1; }},
        {R"(ObjectID="40" Quantity="2")", [](c_UserData& u, RecordingLinks&) { return u.MaxHP == 210; }},
        {R"(ObjectID="41" Quantity="1")",
         [](c_UserData& u, RecordingLinks& l) {
             // The spell number comes from the object's Spell attribute. The item is left at 0, so
             // it counts as owned once but none is held.
             return u.m_BigData.m_SpellKnown[4] && u.m_BigData.m_NbInventory[41] == 0 && l.count("explain code_63 41") == 1;
         }},
        {R"(ObjectID="602" Quantity="1")",
         [](c_UserData& u, RecordingLinks& l) {
             // An ordinary object goes into the inventory and the gathered count, and also
             // triggers the equip, reward and tutorial calls, each exactly once.
             return u.m_BigData.m_NbInventory[602] == 1 && u.m_BigData.m_NbGathered[602] == 1 &&
                    l.count("AutoEquip 602") == 1 && l.count("ShowReward 602") == 1 && l.count("StopMoving") == 1 &&
                    l.count("tutorial 2 602") == 1 && l.count("tutorial 30 602") == 1 && l.count("tutorial 27 602") == 1;
         }},
        {R"(ObjectID="42" Quantity="3")",
         [](c_UserData& u, RecordingLinks& l) {
             // This type only raises the gathered count: the inventory stays at -1, never owned,
             // and no reward is shown.
             return u.m_BigData.m_NbInventory[42] == -1 && u.m_BigData.m_NbGathered[42] == 3 &&
                    l.count("ShowReward 42") == 0;
         }},
        {R"(ObjectID="602" Quantity="1" DontGive="true")",
         [](c_UserData& u, RecordingLinks& l) { return u.m_BigData.m_NbInventory[602] == -1 && l.calls.empty(); }},
    };
    int id = 1;
    for (const auto& row : rows) {
        // Every row starts from the same user with 90 MaxHP and 10 Hp. Object 39 then adds 30 and
        // fills Hp to 120; two of object 40 add 60 each, giving 210.
        user->Init();
        user->MaxHP = 90;
        user->Hp = 10;
        // Must come before GiveRewards, since the rows count calls exactly and the DontGive row
        // expects none at all.
        links.calls.clear();
        c_Quest* q = quest(id++, "", std::string("<Reward ") + row.reward + "/>");
        q->GiveRewards();
        EXPECT_TRUE(row.paid(*user, links)) << row.reward;
    }
    // A find counted once already is not given again.
    user->Init();
    // Object 733 has no Max, so it is the earlier find itself that blocks the reward, not a limit.
    user->m_BigData.m_NbGathered[733] = 1;
    quest(50, "", R"(<Reward ObjectID="733" Quantity="1"/>)")->GiveRewards();
    EXPECT_EQ(owned(733), -1);
    EXPECT_EQ(user->m_BigData.m_NbGathered[733], 1);
    // A gathered count near its top stops there, as every other counter does.
    user->Init();
    // The count is held in 16 bits: 65534 is stored as -2 and read back unsigned by GetNbGathered.
    // Adding 3 would give 65537 and wrap round to 1, so the sum has to stop at 65535.
    user->m_BigData.m_NbGathered[42] = static_cast<int16_t>(65534);
    quest(51, "", R"(<Reward ObjectID="42" Quantity="3"/>)")->GiveRewards();
    EXPECT_EQ(user->GetNbGathered(42), 65535);
}

TEST_F(QuestRulesTest, TheObjectOf568StandsFor612AfterTheVoyage) {
    c_Quest* q = quest(1, "", R"(<Condition Type="OwnItem" Value="568" Quantity="1"/>)");
    // Only object 612 is owned, never 568, so the condition can hold only once the id is
    // exchanged.
    own(612, 1);
    EXPECT_FALSE(q->IsReady());
    user->m_BigData.m_Conditions[224] = 1;
    EXPECT_TRUE(q->IsReady());
    // IsReady rewrites the condition's value in the quest itself when flag 224 is set, so later
    // reads of m_ConditionValues see 612 and no longer 568.
    EXPECT_EQ(q->m_ConditionValues[0], 612);
}

TEST_F(QuestRulesTest, WhichQuestAnNPCOffers) {
    read(NPCs, R"(<root><Quests>
        <Quest id="840" Text="q840"/>
        <Quest id="841" Text="q841" name="t841"><Condition Type="OwnItem" Value="21" Quantity="4"/>
          <Reward ObjectID="602" Quantity="1"/></Quest>
        <Quest id="842" Text="q842" name="t842"/>
        <Quest id="870" Text="q870" Repeat="true"><Reward ObjectID="2" Quantity="1"/></Quest>
      </Quests><Npcs>
        <NPC id="0" Resource="npc_haskel" Name="npc_3" Bubble="left"><Quest id="840"/><Quest id="841"/></NPC>
        <NPC id="1" Resource="npc_x" Name="n" Bubble="left"><Quest id="842"/><Quest id="841"/></NPC>
        <NPC id="2" Resource="npc_board" SecondResource="npc_board_lit" Condition="5" Name="n" Bubble="left">
          <Quest id="870"/></NPC>
        <NPC id="3" Resource="npc_y" Name="n" Bubble="left"/>
      </Npcs></root>)");
    const c_NPC* haskel = game->m_NPCs[0];
    // GetQuest returns the first quest in the list that is ready, with or without a title, and -1
    // when there is none.
    EXPECT_EQ(haskel->GetQuest(), 840);
    EXPECT_EQ(haskel->GetCurrentQuest(), 0);  // the untitled intro is not done
    EXPECT_TRUE(haskel->HasOptionalNotCompleted());
    done(840);
    EXPECT_EQ(haskel->GetQuest(), -1);        // 841 waits for its planks
    // GetCurrentQuest looks for a titled quest and does not need it to be ready, so it can name
    // 841 while GetQuest answers -1.
    EXPECT_EQ(haskel->GetCurrentQuest(), 841);  // though it is not ready, it follows a done quest
    own(21, 4);
    EXPECT_EQ(haskel->GetQuest(), 841);
    done(841);
    EXPECT_EQ(haskel->GetCurrentQuest(), 0);
    // Both quests are done and neither repeats, so nothing optional is left.
    EXPECT_FALSE(haskel->HasOptionalNotCompleted());

    const c_NPC* first = game->m_NPCs[1];
    // Quest 841 is already done here, and 842 has no quest before it, so it counts by being ready
    // and not by following a done one.
    EXPECT_EQ(first->GetCurrentQuest(), 842);  // the first quest, titled and ready
    // A repeatable quest is never an optional one.
    EXPECT_FALSE(game->m_NPCs[2]->HasOptionalNotCompleted());
    // With no quests the two methods differ in how they say none: GetQuest gives -1 and
    // GetCurrentQuest gives 0. Callers must test for the right one.
    EXPECT_EQ(game->m_NPCs[3]->GetQuest(), -1);
    EXPECT_EQ(game->m_NPCs[3]->GetCurrentQuest(), 0);
    EXPECT_STREQ(game->m_NPCs[2]->GetResource(), "npc_board");
    // The second picture replaces the first as soon as the flag named by the NPC's Condition is
    // set, with no reload.
    user->m_BigData.m_Conditions[5] = 1;
    EXPECT_STREQ(game->m_NPCs[2]->GetResource(), "npc_board_lit");
}

TEST_F(QuestRulesTest, ShopsAreEmptyOnceEveryEntryIsAtItsMax) {
    read(NPCs, R"(<root><Npcs>
        <NPC id="0" Resource="npc_wenna" Name="npc_2" Bubble="left" Currency="150">
          <Shop item="602" cost="20"/><Convert item="603" cost="3"/></NPC>
        <NPC id="1" Resource="n" Name="n" Bubble="left"><Shop item="602" cost="20"/></NPC>
        <NPC id="2" Resource="n" Name="n" Bubble="left"/>
      </Npcs></root>)");
    EXPECT_FALSE(game->m_NPCs[0]->IsShopEmpty());  // 603 has no Max
    // The NPC has both a Shop and a Convert entry, and the Convert one settles the kind.
    EXPECT_EQ(game->m_NPCs[0]->m_ShopKind, c_NPC::kConverter);
    EXPECT_FALSE(game->m_NPCs[1]->IsShopEmpty());
    // One gathered reaches Max 1 of object 602. That empties NPC 1, which sells nothing else,
    // while NPC 0 still has 603. An NPC without entries counts as empty from the start.
    user->m_BigData.m_NbGathered[602] = 1;
    EXPECT_TRUE(game->m_NPCs[1]->IsShopEmpty());
    EXPECT_FALSE(game->m_NPCs[0]->IsShopEmpty());
    EXPECT_TRUE(game->m_NPCs[2]->IsShopEmpty());
}

namespace {

// A box 10 letters wide (each character 10 points in a 100-point box), laid out by words: a word
// that does not fit moves to the next line; a word wider than the box either runs past the edge or,
// with `breakWords`, breaks at it. Spaces never start a line.
int lines(const std::string& text, bool breakWords) {
    if (text.empty()) return 0;
    int count = 1, x = 0;
    // The loop has no step of its own: the space branch moves i by one and the word branch moves
    // it to the end of the word.
    for (size_t i = 0; i < text.size();) {
        // Spaces add width but never start a line, so x may pass 100 here. This is how an extra
        // space can push the next word down.
        if (text[i] == ' ') {
            x += 10;
            ++i;
            continue;
        }
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        const int width = static_cast<int>(end - i) * 10;
        // The x > 0 test leaves a word at the start of a line where it is; without it, a word
        // wider than the box would add a needless line.
        if (x > 0 && x + width > 100) {
            ++count;
            x = 0;
        }
        for (; i < end; ++i) {
            // Starts a new line before the letter that would cross the edge: 25 letters fill lines
            // of 10, 10 and 5.
            if (breakWords && x + 10 > 100) {
                ++count;
                x = 0;
            }
            x += 10;
        }
    }
    return count;
}

std::string singleSpaced(std::string s) {
    // Searches from the start after each erase, so longer runs also shrink to one space. Comparing
    // this form shows that a wrap added spaces and changed nothing else.
    for (size_t at = s.find("  "); at != std::string::npos; at = s.find("  ")) s.erase(at, 1);
    return s;
}

}  // namespace

TEST_F(QuestRulesTest, WrappedWordsFollowTwoSpaces) {
    // The measuring function is passed in, so WrapText learns where lines break only from the line
    // counts it gets back.
    auto wrap = [](const std::string& text) {
        return c_Quest::WrapText(text, [](const std::string& s) { return lines(s, false); });
    };
    const struct {
        const char* text;
        const char* wrapped;
    } rows[] = {
        {"aaaa bbb cccc", "aaaa bbb  cccc"},   // the word moved down as it was written
        {"aaaa bbbb cccc", "aaaa bbbb cccc"},  // its first letter was already on the new line
        {"aa bb cc", "aa bb cc"},
        {"aaaa bbb cccc ddd eeee", "aaaa bbb  cccc ddd  eeee"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(wrap(row.text), row.wrapped) << row.text;
    // A longer text keeps its words and its lines.
    const std::string text = "Bring me four pieces of wood; fallen branches will do.";
    const std::string wrapped = wrap(text);
    EXPECT_EQ(singleSpaced(wrapped), text);
    EXPECT_EQ(lines(wrapped, false), lines(text, false));
    // Without this check, a WrapText that returned its input unchanged would pass the two
    // comparisons above.
    EXPECT_NE(wrapped, text);
}

TEST_F(QuestRulesTest, AWordWiderThanTheBoxEndsTheWrap) {
    const std::string wide(25, 'x');
    for (bool breakWords : {false, true}) {
        // The wide word is tried alone, between other words and at the end. At 250 points in a
        // 100-point box it does not fit on any line, so no number of added spaces can help it.
        for (const std::string& text : {wide, "go " + wide + " end", "a b " + wide}) {
            int calls = 0;
            const std::string wrapped = c_Quest::WrapText(text, [&](const std::string& s) {
                ++calls;
                return lines(s, breakWords);
            });
            // A generous ceiling, not an exact count: it catches a wrap that keeps adding spaces
            // and measuring again for a word that can never fit.
            EXPECT_LT(calls, 1000) << text;
            EXPECT_EQ(singleSpaced(wrapped), text) << breakWords << ": " << wrapped;
            EXPECT_NE(wrapped.find(wide), std::string::npos) << "the word stays whole: " << wrapped;
        }
    }
}

TEST_F(QuestRulesTest, QuestTextIsMadeOnce) {
    c_Quest* q = quest(1, "");
    user->Language = 1;  // drawn in the system font: kept as it is
    const std::string& text = q->GetText();
    EXPECT_EQ(text, "q1");
    // Compares addresses, not contents: the second call must return the very string made by the
    // first. The reference taken above relies on that string staying in place.
    EXPECT_EQ(&q->GetText(), &text);
}
