// The title menu: what it offers for each state of the save, and its wait for the cloud decision.
#include "FrontEndFixture.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "screens/story/c_MainMenu.h"

namespace {

// A button in the smallest form the layout needs, at x = 100; only its row changes from one to the
// next.
std::string button(const char* name, int y) {
    return "<button name=\"" + std::string(name) + "\" resource=\"button\" posx=\"100\" posy=\"" + std::to_string(y) +
           "\" posxrelative=\"left\" posyrelative=\"top\"/>";
}
std::string label(const char* name, int y) {
    return "<text name=\"" + std::string(name) + "\" label=\"" + name + "\" font=\"font_small\" x=\"100\" y=\"" +
           std::to_string(y) + "\" width=\"200\" posxrelative=\"left\" posyrelative=\"top\" align=\"left\"/>";
}

// Every widget the title drives, each on a row of its own.
std::string titleLayout() {
    // One counter runs through both loops, so no two widgets share a row: the nine buttons take 40
    // to 200 in steps of 20, and the labels go on from 220.
    std::string buttons, texts;
    int y = 20;
    for (const char* b : {"background", "continue_background", "play_background", "bonusbackground", "Title", "death",
                          "exit", "spinningbackground", "spinningwheel"})
        buttons += button(b, y += 20);
    for (const char* l : {"game_version", "menu_continue", "menu_progress", "menu_play", "textvaluebonus",
                          "textvaluebonusboots", "textbonusbackground", "CurrentMode"})
        texts += label(l, y += 20);
    return "<root><buttons>" + buttons + "</buttons><texts>" + texts + "</texts></root>";
}

class TitleMenu : public fe::Fixture {
protected:
    TitleMenu() : fe::Fixture("mainmenu", titleLayout()) {}
    c_MainMenu* open() { return fe::Fixture::open<c_MainMenu>(); }
    // Looks among the buttons first, then among the labels. A name found in neither is reported as
    // a failure, because a plain false would let a misspelt name pass every check that expects a
    // hidden widget.
    static bool shown(c_MainMenu* m, const char* name) {
        if (vx::Node* b = m->FindButton(name)) return b->isVisible();
        if (vx::Node* l = m->FindLabel(name)) return l->isVisible();
        ADD_FAILURE() << name << " is not in the layout";
        return false;
    }
};

// The first line of values is written into the save and the boot state before the title opens; the
// flags at the end say what must then be visible.
struct s_TitleCase {
    const char* state;
    int sexe, challenge;
    bool hardcore, complete, keyboard;
    int damDef;
    // continue, play, progress, mode, hardcore mark, bonuses, exit
    bool cont, play, progress, mode, death, bonus, exit;
};

TEST_F(TitleMenu, EachStateOfTheSaveShowsItsButtons) {
    // Without a character the title shows play alone, even when mode flags are left over, so the
    // second row equals the first. With one, continue and progress show, and play joins them once
    // the game is complete. The mode text needs a challenge level, the mark a hardcore save.
    const s_TitleCase cases[] = {
        {"no save", 0, 0, false, false, false, 0, false, true, false, false, false, false, false},
        {"no character, leftover mode flags", 0, 1, true, false, false, 0, false, true, false, false, false, false, false},
        {"a save in progress", 2, 0, false, false, false, 0, true, false, true, false, false, false, false},
        {"a challenge save", 1, 1, false, false, false, 0, true, false, true, true, false, false, false},
        {"a hardcore save in progress", 2, 0, true, false, false, 0, true, false, true, false, true, false, false},
        {"a hardcore save ended", 2, 0, true, true, false, 2, true, true, true, false, true, true, false},
        {"a finished game with bonuses", 1, 0, false, true, false, 5, true, true, true, false, false, true, false},
        {"a keyboard", 2, 0, false, false, true, 0, true, false, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Every value is written for every case, because the save data is shared and would carry a
        // flag over from the case before. All of it must be in place before the menu opens.
        g_UserData->Sexe = c.sexe;
        g_UserData->ChallengeLevel = c.challenge;
        g_UserData->Hardcore = c.hardcore;
        g_UserData->GameIsComplete = c.complete;
        g_UserData->CompletionExtraDamDef = c.damDef;
        m_boot->m_HasKeyboard = c.keyboard;
        c_MainMenu* m = open();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(shown(m, "continue_background"), c.cont);
        EXPECT_EQ(shown(m, "menu_continue"), c.cont);
        EXPECT_EQ(shown(m, "play_background"), c.play);
        EXPECT_EQ(shown(m, "menu_play"), c.play);
        EXPECT_EQ(shown(m, "menu_progress"), c.progress);
        EXPECT_EQ(shown(m, "CurrentMode"), c.mode);
        EXPECT_EQ(shown(m, "death"), c.death);
        // The four bonus widgets stand or fall together; the name is added to the message to tell
        // which one failed.
        for (const char* b : {"bonusbackground", "textvaluebonus", "textvaluebonusboots", "textbonusbackground"})
            EXPECT_EQ(shown(m, b), c.bonus) << b;
        EXPECT_EQ(shown(m, "exit"), c.exit);
        EXPECT_FALSE(shown(m, "spinningwheel"));
    }
}

TEST_F(TitleMenu, WithoutACharacterPlayTakesTheRowOfContinue) {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    g_UserData->Sexe = 2;
    // A finished game, so that play is on show beside continue and its usual place can be
    // measured.
    g_UserData->GameIsComplete = true;
    const float withCharacter = open()->FindButton("play_background")->getPositionY();
    g_UserData->Sexe = 0;
    const float without = open()->FindButton("play_background")->getPositionY();
    // The gap between the two rows is 60 layout units, and it has to be scaled like the rest of
    // the interface before positions on the screen are compared.
    EXPECT_FLOAT_EQ(without, withCharacter - 60 * s);
}

TEST_F(TitleMenu, TheLabelsSayTheModeAndTheBonuses) {
    g_UserData->Sexe = 2;
    g_UserData->ChallengeLevel = 1;
    g_UserData->CompletionExtraDamDef = 7;
    g_UserData->CompletionExtraSpeed = 4;
    c_MainMenu* m = open();
    // The two bonuses get different numbers, 7 and 4, so labels that had swapped their values
    // would fail.
    EXPECT_EQ(m->FindLabel("textvaluebonus")->getString(), "+7 %");
    EXPECT_EQ(m->FindLabel("textvaluebonusboots")->getString(), "+4 %");
    // Only the brackets are checked, as the words between them come from the text data.
    EXPECT_EQ(m->FindLabel("CurrentMode")->getString().front(), '(');
    EXPECT_EQ(m->FindLabel("CurrentMode")->getString().back(), ')');
}

TEST_F(TitleMenu, TheWheelShowsAfterASecondOfWaitingForTheCloud) {
    // Status 0 keeps the title waiting for a decision; a change to 1 further down ends the wait.
    m_boot->m_CloudStatus = 0;
    c_MainMenu* m = open();
    // 30 frames are half a second at 60 a second, and the 40 that follow make 70, just past the
    // second after which the wheel appears.
    step(30);
    EXPECT_FALSE(shown(m, "spinningwheel"));
    step(40);
    EXPECT_TRUE(shown(m, "spinningwheel"));
    EXPECT_TRUE(shown(m, "spinningbackground"));
    m_boot->m_CloudStatus = 1;
    step();
    EXPECT_FALSE(shown(m, "spinningwheel"));
}

TEST_F(TitleMenu, TitlePictureByLanguage) {
    // Codes without a picture of their own get the plain title, whether they are negative, in
    // between or far too large.
    const std::pair<int, const char*> cases[] = {
        {-1, "title"}, {0, "title"}, {1, "title_chinese"}, {2, "title_french"}, {4, "title_german"},
        {6, "title"},  {21, "title_indonesian"}, {22, "title"}, {1000, "title"},
    };
    // Compares the characters, since two equal names need not be the same pointer.
    for (const auto& [code, image] : cases) EXPECT_STREQ(c_MainMenu::TitleImage(code), image) << code;
}

TEST_F(TitleMenu, LabelsBuiltFromLongTextsShowThemWhole) {
    // Longer than the labels' old 100- and 200-byte buffers, with two-byte characters across the
    // places those buffers would have cut.
    std::string version, mode;
    for (int i = 0; i < 30; ++i) version += "Versión ";
    for (int i = 0; i < 40; ++i) mode += "Défi ";
    writeAsset("tolm_scenes/text.data", "<root><english><t id=\"code_6\" text=\"" + version +
                                            "\"/><t id=\"Challenge Mode\" text=\"" + mode + "\"/></english></root>");
    // The order matters: the file is written first, then loaded, and only then is the menu opened,
    // so that its labels are built from these texts.
    ASSERT_TRUE(g_Localization->Load(0));
    g_UserData->Sexe = 2;
    g_UserData->ChallengeLevel = 1;
    c_MainMenu* m = open();
    ASSERT_NE(m, nullptr);
    // The version text, a colon and the game's own version must all be there; a cut anywhere would
    // lose the end.
    EXPECT_EQ(m->FindLabel("game_version")->getString(), version + ": " + g_Game->m_Version);
    EXPECT_EQ(m->FindLabel("CurrentMode")->getString(), "(" + mode + ")");
}

}  // namespace
