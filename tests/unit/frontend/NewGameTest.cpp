// The new-game screen: the modes and the hardcore option, their warnings, the bonus preview, and
// the save the new game starts (read back from the save file).
#include "FrontEndFixture.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "screens/story/c_NewGame.h"

namespace {

// Supplies the buttons and labels the tests query, in one column. y grows by 50 before each use
// and carries on from the buttons into the texts: the buttons stand at 70 to 270 and the texts at
// 320 to 420.
std::string newGameLayout() {
    std::string w = "<root><buttons>";
    int y = 20;
    for (const char* b : {"lock", "menuhardcore", "CheckNormal", "Checkchallenge", "buttonBonusBoots"})
        w += "<button name=\"" + std::string(b) + "\" resource=\"button\" posx=\"100\" posy=\"" + std::to_string(y += 50) +
             "\" posxrelative=\"left\" posyrelative=\"top\"/>";
    w += "</buttons><texts>";
    for (const char* l : {"textbonus", "textbonus2", "completion"})
        w += "<text name=\"" + std::string(l) + "\" label=\"" + l + "\" font=\"font_small\" x=\"300\" y=\"" +
             std::to_string(y += 50) + "\" width=\"200\" posxrelative=\"left\" posyrelative=\"top\" align=\"left\"/>";
    return w + "</texts></root>";
}

class NewGame : public fe::Fixture {
protected:
    NewGame() : fe::Fixture("newgame", newGameLayout()) {}
    c_NewGame* open() { return fe::Fixture::open<c_NewGame>(); }
    // The screen asked for on top of the new-game screen, if any.
    std::string asked() const { return m_manager->m_MenuRequested ? m_manager->m_MenuName : std::string(); }
};

TEST_F(NewGame, EachModeStartsTheSaveItNames) {
    struct s_Case {
        const char* mode;
        bool completedOnce, challenge, hardcore;
        int savedChallenge;
        bool savedHardcore;
    };
    // Hardcore depends on an earlier completion, while challenge does not. In the third row the
    // toggle is refused, so the game starts as a normal one with hardcore off.
    const s_Case cases[] = {
        {"normal", false, false, false, 0, false},
        {"challenge", false, true, false, 1, false},
        {"hardcore asked before any completion stays off", false, false, true, 0, false},
        {"normal hardcore", true, false, true, 0, true},
        {"challenge hardcore", true, true, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // With Sexe 0 there is no character to lose, so CreateNewGame queues the reset at once
        // without a warning.
        g_UserData->Sexe = 0;
        g_UserData->GameCompletedOnce = c.completedOnce;
        // The save lives on between rows; clearing both modes keeps the result of one row from
        // passing as the result of the next.
        g_UserData->ChallengeLevel = 0;
        g_UserData->Hardcore = false;
        c_NewGame* s = open();
        ASSERT_NE(s, nullptr);
        if (c.challenge) s->CheckChallengeGame();
        if (c.hardcore) s->ToggleHardcore();
        s->CreateNewGame(false);
        // Checked before any update: CreateNewGame just records the reset and its two settings in
        // the manager, and a later update carries them out.
        EXPECT_TRUE(m_manager->m_ResetRequested);
        EXPECT_EQ(m_manager->m_ResetChallenge, c.savedChallenge);
        EXPECT_EQ(m_manager->m_ResetHardcore, c.savedHardcore);
        EXPECT_EQ(asked(), "charactercreation");
        settle();
        step(3);
        EXPECT_FALSE(m_manager->m_ResetRequested);
        // Saving after the reset puts the new game's values in the file. GameCompletedOnce is part
        // of the check because it has to survive the reset.
        g_UserData->SaveUserData();

        c_UserData back;
        back.Init();
        back.LoadUserData();
        EXPECT_EQ(back.ChallengeLevel, c.savedChallenge);
        EXPECT_EQ(back.Hardcore, c.savedHardcore);
        EXPECT_EQ(back.GameCompletedOnce, c.completedOnce);
    }
}

TEST_F(NewGame, WarningsComeBeforeAnythingIsQueued) {
    struct s_Case {
        const char* state;
        int sexe;
        bool complete, scoreSent, force;
        const char* popup;
    };
    // The score warning comes first and needs a complete game, an unsent score and no force. Rows
    // two and three differ in force alone, which moves the answer on to the reset confirmation.
    const s_Case cases[] = {
        {"a character exists", 2, false, false, false, "popupconfirmreset"},
        {"a finished game whose score was not sent", 2, true, false, false, "popupwarningscorenotsent"},
        {"the same, forced past the score", 2, true, false, true, "popupconfirmreset"},
        {"a finished game whose score was sent", 1, true, true, false, "popupconfirmreset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        g_UserData->Sexe = c.sexe;
        g_UserData->GameIsComplete = c.complete;
        g_UserData->ScoreSent = c.scoreSent;
        c_NewGame* s = open();
        ASSERT_NE(s, nullptr);
        s->CreateNewGame(c.force);
        EXPECT_FALSE(m_manager->m_ResetRequested);
        EXPECT_EQ(asked(), c.popup);
        // The character must still be there while the player has not confirmed.
        EXPECT_EQ(g_UserData->Sexe, c.sexe);
    }
}

TEST_F(NewGame, TheModePopupsAndTheHardcoreToggle) {
    g_UserData->GameCompletedOnce = false;
    c_NewGame* s = open();
    s->ToggleHardcore();
    EXPECT_FALSE(s->m_Hardcore);
    EXPECT_EQ(asked(), "popupwarningmustcompleteonce");
    // Opacity is held in eight bits, and 0.5 * 255 = 127.5 is no whole step, so the check allows
    // one step of 1/255.
    EXPECT_NEAR(s->FindButton("menuhardcore")->GetOpacity(), 0.5f, 1.0f / 255);
    EXPECT_TRUE(s->FindButton("lock")->isVisible());

    g_UserData->GameCompletedOnce = true;
    // Opened again because the lock is set up from the save as the screen is built. The pointer
    // has to be replaced too, as open() closes the earlier screen.
    s = open();
    EXPECT_FALSE(s->FindButton("lock")->isVisible());
    s->ToggleHardcore();
    EXPECT_TRUE(s->m_Hardcore);
    EXPECT_EQ(asked(), "popupwarninghardcore");
    EXPECT_EQ(s->FindButton("menuhardcore")->m_ImageName, "toggle_on");
    // Lets the queued popup request run, so that a later asked() reports a new request and not
    // this one.
    settle();
    s->ToggleHardcore();
    EXPECT_FALSE(s->m_Hardcore);
    EXPECT_EQ(s->FindButton("menuhardcore")->m_ImageName, "toggle_off");

    s->CheckChallengeGame();
    EXPECT_TRUE(s->m_Challenge);
    EXPECT_EQ(asked(), "popupwarningchallenge");
    EXPECT_EQ(s->FindButton("Checkchallenge")->m_ImageName, "radio_button_full");
    settle();
    s->CheckNormalGame();
    EXPECT_FALSE(s->m_Challenge);
    // Both radio buttons are checked because choosing one mode has to clear the other.
    EXPECT_EQ(s->FindButton("CheckNormal")->m_ImageName, "radio_button_full");
    EXPECT_EQ(s->FindButton("Checkchallenge")->m_ImageName, "radio_button_empty");
}

TEST_F(NewGame, TheBonusPreviewStopsTheSpeedAtItsCeiling) {
    struct s_Case {
        bool challenge, hardcore;
        int speedHad;
        const char* damage;
        const char* speed;  // nullptr: the speed preview and its icon are hidden
    };
    // The speed bonus is 1, plus 1 for challenge and 2 for hardcore, cut to what is left below 25.
    // With both modes on, 21 leaves room for the full 4, 24 leaves 1, and 25 leaves nothing, so
    // the preview is hidden. The damage bonus has no such limit here.
    const s_Case cases[] = {
        {false, false, 0, "+2 %", "+1 %"},  {true, false, 0, "+3 %", "+2 %"}, {false, true, 0, "+5 %", "+3 %"},
        {true, true, 0, "+7 %", "+4 %"},    {true, true, 21, "+7 %", "+4 %"}, {true, true, 24, "+7 %", "+1 %"},
        {true, true, 25, "+7 %", nullptr},  {false, false, 25, "+2 %", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.challenge << c.hardcore << " speed " << c.speedHad);
        g_UserData->GameCompletedOnce = true;
        g_UserData->CompletionExtraSpeed = c.speedHad;
        c_NewGame* s = open();
        // Setting the flags directly avoids the popups of the toggles. The update that follows is
        // what brings the labels in line with them.
        s->m_Challenge = c.challenge;
        s->m_Hardcore = c.hardcore;
        step();
        EXPECT_EQ(s->FindLabel("textbonus")->getString(), c.damage);
        EXPECT_EQ(s->FindLabel("textbonus2")->isVisible(), c.speed != nullptr);
        EXPECT_EQ(s->FindButton("buttonBonusBoots")->isVisible(), c.speed != nullptr);
        // A hidden preview has no expected text, and comparing a string with a null pointer is not
        // allowed.
        if (c.speed) {
            EXPECT_EQ(s->FindLabel("textbonus2")->getString(), c.speed);
        }
    }
}

TEST_F(NewGame, TheCompletionLabelShowsALongTextWhole) {
    // Twenty copies of 20 characters make 400, and more bytes than that in UTF-8, where the
    // accented letter takes two.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Bonus de complétion ";
    writeAsset("tolm_scenes/text.data",
               "<root><english><t id=\"Completion bonus\" text=\"" + text + "\"/></english></root>");
    // The text has to be loaded before the screen opens, since the label gets its string from the
    // localization.
    ASSERT_TRUE(g_Localization->Load(0));
    c_NewGame* s = open();
    ASSERT_NE(s, nullptr);
    // The trailing space of the last copy counts as well: it has to stand before the colon.
    EXPECT_EQ(s->FindLabel("completion")->getString(), text + ":");
}

}  // namespace
