// The screen factory and the screens of the framework: what a creation does around the new screen
// (pause, visibility, the screen below, chained screens, music), the title scene's activation, and
// the generic popup's optional widgets.
#include "FrameworkFixture.h"
#include "backends/null/NullPlatform.h"
#include "core/c_Resources.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "screens/popup/c_ConfirmReset.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_Menu.h"
#include "screens/craft/c_MenuCreationDetail.h"
#include "world/c_Map.h"

namespace {

// A screen whose build fails.
class c_BrokenScreen : public c_Menu {
public:
    explicit c_BrokenScreen(const char* name) : c_Menu(name) {}
    // Fails without calling c_Menu::init, so a creation of "broken" reaches the factory's failure
    // path with nothing built.
    bool init(int, int) override { return false; }
};

// A screen that, while it is being built, asks for another one (as a page asking for a tutorial).
class c_AskingScreen : public c_Menu {
public:
    explicit c_AskingScreen(const char* name) : c_Menu(name) {}
    // The base build comes first and its failure is passed on, so the request for "credits" is
    // made from inside a creation that otherwise succeeds.
    bool init(int value, int value2) override {
        if (!c_Menu::init(value, value2)) return false;
        // The request lands while the manager is still creating this screen, so it must wait: the
        // manager's m_MenuRequested flag stays set until a later step serves it.
        if (g_SceneManager) g_SceneManager->PushMenu("credits", 7, 0, true, nullptr);
        return true;
    }
};

// The four conversions are filled in order with name, x, y and extra; extra goes in as raw
// attributes just before the closing "/>", so it must be well-formed attribute text or empty.
const char* kButton = R"(<button name="%s" resource="button" posx="%d" posy="%d" posxrelative="left" posyrelative="top" %s/>)";

// The formatted element must stay under 512 characters, since snprintf cuts longer text and the
// layout would then hold a broken tag.
std::string button(const char* name, int x, int y, const char* extra = "") {
    char buf[512];
    std::snprintf(buf, sizeof buf, kButton, name, x, y, extra);
    return buf;
}
// The default key exists in the text files written by Factory and TitleScene; a test that writes
// its own texts passes another key or expects the screen to replace the text.
std::string label(const char* name, const char* key = "code_28") {
    return std::string("<text name=\"") + name + "\" label=\"" + key +
           "\" font=\"font_small\" x=\"0\" y=\"0\" posxrelative=\"left\" posyrelative=\"top\" align=\"left\" "
           "colorA=\"255\"/>";
}
std::string layout(const std::string& widgets) { return "<root><buttons>" + widgets + "</buttons></root>"; }

// Starts each test with the game as current scene, no menu stacked and no music playing, so that a
// pause, a hidden screen or a started track comes from the test's own pushes.
class Factory : public fw::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Done after Fixture::SetUp, which runs RegisterScreensAndActions. Most of these names get
        // a bare c_Menu, so the tests see what the factory does around a screen rather than what a
        // particular screen does.
        c_ScreenFactory::Register("menucreation", &c_ScreenFactory::Make<c_Menu>);
        c_ScreenFactory::Register("detailcreation", &c_ScreenFactory::Make<c_MenuCreationDetail>);
        c_ScreenFactory::Register("credits", &c_ScreenFactory::Make<c_Menu>);
        c_ScreenFactory::Register("popupcontinuegame", &c_ScreenFactory::Make<c_Menu>);
        c_ScreenFactory::Register("broken", &c_ScreenFactory::Make<c_BrokenScreen>);
        c_ScreenFactory::Register("asking", &c_ScreenFactory::Make<c_AskingScreen>);
        // Must be written before makeManager, because that creates the localization and its Init
        // loads the texts.
        writeAsset("tolm_scenes/text.data",
                   "<root><english><t id=\"code_51\" text=\"Your cloud save is back.\"/>"
                   "<t id=\"code_28\" text=\"Loading\"/></english>"
                   "<french><t id=\"code_28\" text=\"Chargement\"/></french></root>");
        writeAsset("tolm_scenes/mainmenu.data",
                   layout(label("Explanation") + button("Explanation_background", 0, 600)));
        makeManager();
        // Needs g_Resources, which makeManager has just created; the music checks expect this
        // track by name.
        g_Resources->LoadResource("music_10", "snd/music_10.ogg", true);
        // The title scene is passed through first and the menu it opens is removed, so its first
        // activation is over before the game becomes current.
        m_manager->SwitchTo("introscreen");
        settle();
        m_manager->RemoveAllMenus();
        m_manager->SwitchTo("game");
        settle();
        step();
        // Clears what the title scene started; the credits test relies on an empty music name
        // here.
        g_Sound->StopMusic();
    }
    // With no menu stacked this gives the current scene's name, such as "game"; the empty string
    // means there is no scene at all.
    std::string top() const { return m_manager->GetTopScene() ? m_manager->GetTopScene()->getName() : ""; }
};

TEST_F(Factory, TheFirstScreenLeavesTheGameShownTheSecondHidesTheFirst) {
    m_manager->PushMenu("menucreation", -1, -1, false, nullptr);
    step();
    c_Scene* list = m_manager->Find("menucreation");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(g_Game->isVisible());
    EXPECT_TRUE(g_Game->m_Active);
    // Shown and active, yet paused: the first screen stops play but leaves the game's picture
    // behind it.
    EXPECT_TRUE(g_Game->m_GamePaused);
    EXPECT_TRUE(list->m_Active);
    EXPECT_TRUE(list->isVisible());

    // The same list pointer is read again after this push: the covered screen is switched off and
    // hidden but stays in the stack, hence a count of 2.
    m_manager->PushMenu("credits", 0, 0, false, nullptr);
    step();
    EXPECT_FALSE(list->m_Active);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(m_manager->m_MenuCount, 2);
}

TEST_F(Factory, AChainedScreenFollowsWithTheSameValuesAndKeepsTheListShown) {
    // One request and one step give both screens. Unlike a second PushMenu, the chained screen
    // leaves the one below active and visible.
    m_manager->PushMenu("menucreation", -1, -1, true, "detailcreation");
    step();
    EXPECT_EQ(m_manager->m_MenuCount, 2);
    c_Scene* list = m_manager->Find("menucreation");
    // The cast proves that the chained name went through its own registration and did not give a
    // plain c_Menu.
    auto* detail = dynamic_cast<c_MenuCreationDetail*>(m_manager->GetTopScene());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(list->m_Active);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(detail->m_Active);
    // The follower's name must be used up, or the next creation would bring the detail screen
    // along again.
    EXPECT_TRUE(m_manager->m_NextMenuName.empty());
}

// With a follower, the first step gives "asking" then "popupcontinuegame" while "credits" is still
// pending; the second step adds "credits" on top. Without one, the first step gives "asking"
// alone.
TEST_F(Factory, AScreenAskedForWhileAnotherIsBuiltComesOnTheNextFrame) {
    struct s_Case {
        const char* what;
        const char* follower;
        std::vector<std::string> first, second;
    };
    const s_Case cases[] = {
        {"alone", nullptr, {"asking"}, {"asking", "credits"}},
        // The follower of the screen being built is not lost to the request its build made.
        {"with a follower", "popupcontinuegame", {"asking", "popupcontinuegame"},
         {"asking", "popupcontinuegame", "credits"}},
    };
    // Lists the manager's children in their order, leaving out the filter and the two base scenes,
    // so the comparison also checks stacking order.
    auto screens = [this] {
        std::vector<std::string> out;
        for (const std::string& n : childNames())
            if (n != "_TopFilter" && n != "introscreen" && n != "game") out.push_back(n);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one manager, so the previous stack is removed and a frame run before the
        // next request.
        m_manager->RemoveAllMenus();
        step();
        m_manager->PushMenu("asking", 0, 0, true, c.follower);
        step();
        EXPECT_EQ(screens(), c.first);
        EXPECT_TRUE(m_manager->m_MenuRequested);
        step();
        EXPECT_EQ(screens(), c.second);
        EXPECT_EQ(m_manager->GetTopScene()->getName(), "credits");
        EXPECT_FALSE(m_manager->m_MenuRequested);
    }
}

TEST_F(Factory, NamesAreMatchedExactly) {
    // Wrong case, a trailing space, an empty name and an unknown name each have to leave the
    // stack, the pause and the top scene as they were.
    for (const char* name : {"Menucreation", "menucreation ", "", "nosuchscreen"}) {
        // Set by hand before each push, so a paused game afterwards could only come from the
        // failed request.
        g_Game->SetGamePaused(false);
        m_manager->PushMenu(name, 0, 0, false, nullptr);
        step();
        EXPECT_EQ(m_manager->m_MenuCount, 0) << '"' << name << '"';
        EXPECT_FALSE(g_Game->m_GamePaused) << '"' << name << '"';
        EXPECT_EQ(top(), "game");
    }
    // A screen whose build fails is not stacked; the chained one still is.
    m_manager->PushMenu("broken", 0, 0, false, "credits");
    step();
    EXPECT_EQ(m_manager->m_MenuCount, 1);
    EXPECT_EQ(top(), "credits");
}

TEST_F(Factory, CreditsStartTheTitleMusicOnlyOnTheLastMap) {
    // The RefPtr holds its own reference, so the one from new is given back and the map lives as
    // long as this local.
    vx::RefPtr<c_Map> home(new c_Map("0_house1"));
    home->release();
    vx::RefPtr<c_Map> ending(new c_Map("empty2"));
    ending->release();
    g_Game->m_CurrentMap = home.get();
    m_manager->PushMenu("credits", 0, 0, false, nullptr);
    step();
    EXPECT_EQ(g_Sound->m_MusicName, "");
    m_manager->RemoveAllMenus();
    g_Game->m_CurrentMap = ending.get();
    m_manager->PushMenu("credits", 0, 0, false, nullptr);
    step();
    EXPECT_EQ(g_Sound->m_MusicName, "music_10");
    // Cleared before the local maps go out of scope; it also shows that the popup below starts the
    // music with no current map.
    g_Game->m_CurrentMap = nullptr;
    // Without this stop, the track left by the credits would satisfy the last check by itself.
    g_Sound->StopMusic();
    m_manager->PushMenu("popupcontinuegame", 0, 0, false, nullptr);
    step();
    EXPECT_EQ(g_Sound->m_MusicName, "music_10");
}

TEST_F(Factory, TheTitleMenuAnnouncesARestoredCloudSaveOnce) {
    // Set by hand in place of a real restore. The first title menu uses it up, so the second one
    // opens with its timer at 0.
    m_manager->m_CloudRestoredNotice = true;
    m_manager->PushMenu("mainmenu", 0, 0, false, nullptr);
    step();
    auto* menu = dynamic_cast<c_Interface*>(m_manager->GetTopScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(menu->m_ExplanationTimer, 0);
    ASSERT_NE(menu->FindLabel("Explanation"), nullptr);
    EXPECT_EQ(menu->FindLabel("Explanation")->getString(), "Your cloud save is back.");
    m_manager->RemoveAllMenus();
    m_manager->PushMenu("mainmenu", 0, 0, false, nullptr);
    step();
    // The first menu was removed, so the pointer has to be fetched again before it is read.
    menu = dynamic_cast<c_Interface*>(m_manager->GetTopScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_ExplanationTimer, 0);
}

class TitleScene : public fw::Fixture {
protected:
    // Fixture::SetUp asks for this profile when it installs the Java side; language 2 gives the
    // French texts here, and 0 the English ones.
    vx::DeviceProfile profile() const override {
        vx::DeviceProfile p;
        p.language = 2;
        return p;
    }
    // Only the texts are prepared; the test calls makeManager itself, after installing its
    // platform.
    void SetUp() override {
        Fixture::SetUp();
        writeAsset("tolm_scenes/text.data",
                   "<root><english><t id=\"code_28\" text=\"Loading\"/></english>"
                   "<french><t id=\"code_28\" text=\"Chargement\"/></french></root>");
    }
    void TearDown() override {
        Fixture::TearDown();
        // Done last, so the fixture's objects are destroyed while the platform is still installed,
        // and the next test does not inherit it.
        vx::Application::instance().setPlatform(nullptr);
    }
};

TEST_F(TitleScene, FirstActivationStoresTheDeviceLanguageThenOpensTheTitleWithItsMusic) {
    vx::Application::instance().setPlatform(std::make_unique<vx::NullPlatform>(2));
    makeManager();
    g_Resources->LoadResource("music_10", "snd/music_10.ogg", true);
    EXPECT_STREQ(g_Localization->GetString("code_28"), "Chargement");  // the device's language at start
    // Puts the save in the state of no language chosen yet, which the first activation must
    // replace with the device's 2.
    g_UserData->Language = -1;
    m_manager->SwitchTo("introscreen");
    step(2);
    EXPECT_EQ(g_UserData->Language, 2);
    // After two frames the title may still be a pending request or may already be built; both are
    // accepted, and settle then waits for it.
    EXPECT_TRUE(m_manager->m_MenuRequested || m_manager->Find("mainmenu"));
    settle();
    EXPECT_NE(m_manager->Find("mainmenu"), nullptr);
    EXPECT_EQ(g_Sound->m_MusicName, "music_10");
    EXPECT_EQ(g_Sound->m_MusicTarget, 85);  // volume 50 on the music curve

    // A later activation keeps the stored language.
    g_UserData->Language = 0;
    m_manager->SwitchTo("game");
    settle();
    // Coming back from the game activates the title scene a second time. The stored 0 differs from
    // the device's 2, so a scene that took the device's language again would be caught.
    m_manager->SwitchTo("introscreen");
    settle();
    EXPECT_EQ(g_UserData->Language, 0);
    EXPECT_STREQ(g_Localization->GetString("code_28"), "Loading");
}

class GenericPopup : public fw::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // No text file exists yet at this point, so tests that check texts write one and then load
        // it again themselves.
        makeManager();
    }
    // Writes the layout before the push, since the screen reads it while being built, then runs
    // one frame. Returns null when the screen is absent or is not a c_ConfirmReset. The popup
    // stays stacked, so loops remove it before the next one.
    c_ConfirmReset* open(const char* name, const std::string& widgets) {
        writeAsset(std::string("tolm_scenes/") + name + ".data", layout(widgets));
        m_manager->PushMenu(name, 0, 0, false, nullptr);
        step();
        return dynamic_cast<c_ConfirmReset*>(m_manager->Find(name));
    }
};

TEST_F(GenericPopup, ThePostcardHidesCloseForThreeSecondsEvenWhenCovered) {
    c_ConfirmReset* popup =
        open("popuphelpscore", button("postcard", 0, 0, "action=\"donothing\"") + button("close", 60, 0, "action=\"BackMenu\""));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->FindButton("close"), nullptr);
    EXPECT_FALSE(popup->FindButton("close")->isVisible());
    // Stands for another screen covering the popup: the countdown has to go on while it is
    // inactive.
    popup->SetActive(false);
    // Three seconds are 180 frames of 1/60. These 170, plus the one in open, stop just short; the
    // next 12 go past the end.
    step(170);
    EXPECT_FALSE(popup->FindButton("close")->isVisible());
    step(12);
    EXPECT_TRUE(popup->FindButton("close")->isVisible());
    EXPECT_EQ(popup->m_CloseTimer, 0);

    // Without a postcard the timer never touches "close".
    c_ConfirmReset* plain = open("popupzoomhelp", button("close", 0, 0, "action=\"BackMenu\""));
    ASSERT_NE(plain, nullptr);
    // Hidden by hand, so a timer that ran without a postcard would show it again within the 200
    // frames, which last over 3 seconds.
    plain->FindButton("close")->setVisible(false);
    step(200);
    EXPECT_FALSE(plain->FindButton("close")->isVisible());
}

// A message naming a file takes the path from the code: placed as text, never read as a format.
TEST_F(GenericPopup, TheMessageShowsTheFillTheCodeSetForItsPlaceholder) {
    // Two %s and a %d show that just the first %s is replaced; the "% s" in the plain text must
    // come out unchanged.
    writeAsset("tolm_scenes/text.data",
               "<root><english><t id=\"msg\" text=\"Kept as %s, then %s and %d.\"/>"
               "<t id=\"plain\" text=\"100% sure\"/></english></root>");
    // Loads the texts just written; makeManager already ran Init once, before this file existed.
    g_Localization->Init();
    // The second row's fill holds conversions of its own, which must appear as typed. A null fill
    // leaves the placeholder empty, and a text without a placeholder ignores its fill.
    const struct {
        const char* popup;
        const char* key;
        const char* fill;  // null: none set
        const char* shown;
    } rows[] = {
        {"popupwarningdatacorrupted", "msg", "/saves/save-unread-1.db", "Kept as /saves/save-unread-1.db, then %s and %d."},
        {"popupwarningnotsaved", "msg", "/odd %s %n path", "Kept as /odd %s %n path, then %s and %d."},
        {"popupwarningsavereadonly", "msg", nullptr, "Kept as , then %s and %d."},
        {"popupwarningunabletosave", "plain", "/x", "100% sure"},
    };
    for (const auto& r : rows) {
        // Set before the popup opens, because the label's text is put together during its
        // creation; the fill is kept under the popup's name.
        if (r.fill) c_ConfirmReset::SetMessageFill(r.popup, r.fill);
        c_ConfirmReset* popup = open(r.popup, label("menu_text", r.key));
        ASSERT_NE(popup, nullptr) << r.popup;
        EXPECT_EQ(popup->FindLabel("menu_text")->getString(), r.shown) << r.popup;
        m_manager->RemoveAllMenus();
        step();
    }
}

TEST_F(GenericPopup, ProgressionComparesTheBestRecordWithTheCurrentGame) {
    // A new game has made no progress (0 per mille); the record is in tenths of a percent, of the
    // mode being played, and compared as an unsigned number.
    struct Case {
        int challenge, normalBest, challengeBest;
        const char* shown;
        const char* text;
    } cases[] = {
        {0, 452, 0, "YouCompleted", "45.2 %"},
        {0, 0, 452, "BestProgression", "0.0 %"},
        {1, 0, 452, "YouCompleted", "45.2 %"},
        {0, -5, 0, "YouCompleted", "-0.5 %"},
    };
    // Both verdict labels are in the layout each time, so the popup has to hide one and show the
    // other.
    const std::string widgets = label("Progression") + label("BestProgression") + label("YouCompleted") +
                                button("minimap", 0, 100);
    // With progress at 0, a record of 0 is not greater and shows "BestProgression". A record of -5
    // counts as a huge unsigned number and shows "YouCompleted", though its text is still the
    // signed "-0.5 %".
    g_Game->m_TotalProgress = 0;
    for (const Case& c : cases) {
        // Picks which record is read: at 0 the challenge record of 452 is ignored and the text is
        // "0.0 %"; at 1 the same 452 gives "45.2 %".
        g_UserData->ChallengeLevel = c.challenge;
        g_UserData->BestPercentNormalHardcore = c.normalBest;
        g_UserData->BestPercentChallengeHardcore = c.challengeBest;
        c_ConfirmReset* popup = open("popupdiehardcore", widgets);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->FindLabel("Progression")->getString(), c.text);
        const bool best = std::string(c.shown) == "BestProgression";
        EXPECT_EQ(popup->FindLabel("BestProgression")->isVisible(), best) << c.normalBest;
        EXPECT_EQ(popup->FindLabel("YouCompleted")->isVisible(), !best) << c.normalBest;
        EXPECT_FLOAT_EQ(popup->FindButton("minimap")->getScaleX(), g_GlobalScalingInterface * 0.5f);
        m_manager->RemoveAllMenus();
        step();
    }
}

TEST_F(GenericPopup, TheRateQuestionGetsItsTexts) {
    writeAsset("tolm_scenes/text.data",
               "<root><english><t id=\"code_40\" text=\"Enjoying it?\"/><t id=\"Rate us\" text=\"Rate\"/></english></root>");
    // Reloads the texts, as the manager was made before this file was written.
    g_Localization->LoadLanguage();
    // Both labels are laid out with the default key, which this text file lacks, so the expected
    // words can only come from the popup setting them.
    c_ConfirmReset* popup = open("popuprategame", label("menu_question_rate") + label("menu_title"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->FindLabel("menu_question_rate")->getString(), "Enjoying it?");
    EXPECT_EQ(popup->FindLabel("menu_title")->getString(), "Rate");
}

}  // namespace
