// Screens and menus: the per-frame update (tint clean-up, marker, message box), the message box's
// geometry, and the menu defaults.
#include "UiFixture.h"

#include "audio/AudioEngine.h"
#include "game/c_ObjectList.h"
#include "screens/hud/c_MainInterface.h"

namespace uitest {
namespace {

// Counts copies, not bytes: 39 copies of a three-byte UTF-8 character are 39 characters in 117
// bytes, so a test can sit exactly on a character limit.
std::string Repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The tests find these widgets by name. The posy values are starting points: a plain one-line
// message keeps the background at 110, while other messages move it.
const char* const kMessageBox =
    R"(<button name="Explanation_background" resource="panel" posx="0" posy="110" posxrelative="center" posyrelative="top"/>
       <button name="Explanation_Item_Background" resource="panel" posx="-330" posy="70" posxrelative="center" posyrelative="top"/>
       <button name="Explanation_Item" resource="panel" posx="-330" posy="70" posxrelative="center" posyrelative="top"/>
       <button name="action_spot_0" resource="panel" posxrelative="center" posyrelative="center"/>)";
const char* const kMessageTexts =
    R"(<text name="Explanation" label="k" font="font_small" x="0" y="115" width="720" posxrelative="center" posyrelative="top" align="center" colorA="255"/>
       <text name="ExplanationChapter" label="k" font="font_smaller" x="0" y="166" width="400" posxrelative="center" posyrelative="top" align="center" colorA="255"/>)";

class ScreenTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);  // the shipped fonts
        AddFrame("panel.png", 60, 30);
        // These frames share one size and one place, so a test tells the pictures apart by the
        // sprite's image name rather than by its frame.
        for (const char* n : {"explanation_background_small", "explanation_background", "explanation_background_required",
                              "explanation_background_required_large", "explanation_background_required_fat",
                              "rock", "spell_ice_bridge_interface"})
            AddFrame(std::string(n) + ".png", 40, 20, 100, 100);
    }
    vx::RefPtr<c_Interface> MessageScreen() {
        auto s = BuildScreen(Layout(kMessageBox, kMessageTexts), "interface");
        s->SetActive(true);
        return s;
    }
    // Sixty frames make one second. The small steps add up with float rounding, which is why some
    // checks allow a margin or one frame more.
    static void Run(c_Interface* s, int frames) {
        for (int i = 0; i < frames; ++i) s->update(1.0f / 60);
    }
    static std::string ImageOf(c_Sprite* s) { return s->m_ImageName; }
};

// The layout does not mark these widgets as hidden, so the hiding has to come from the screen
// itself.
TEST_F(ScreenTest, MessageBoxWidgetsStartHidden) {
    auto s = MessageScreen();
    for (const char* n : {"Explanation_background", "Explanation_Item", "Explanation_Item_Background"})
        EXPECT_FALSE(s->FindButton(n)->isVisible()) << n;
    EXPECT_FALSE(s->FindLabel("Explanation")->isVisible());
    EXPECT_FALSE(s->FindLabel("ExplanationChapter")->isVisible());
    EXPECT_EQ(s->m_ExplanationTimer, 0);
    EXPECT_FALSE(s->m_MarkerBlinking);
}

// Each row shows one message on a fresh screen. Background and text move as a pair: an item
// message has them at 54 and 60 at scale 1, and at 108 and 120 at scale 2. Raising a one-line
// message at scale 1 takes them from 110 and 115 up to 70 and 77.
TEST_F(ScreenTest, MessageBoxGeometry) {
    struct Case {
        int w, h, scale, language;
        // Without an item or spell the text picks the background. A line break calls for the
        // bigger one, and in language 9 so does length: 39 characters still get the small picture,
        // 40 do not.
        std::string text;
        // -1 means no item or no spell. Setting either one shows the icon and takes a background
        // of the "required" family.
        int item, spell;
        bool large, raised;
        const char* background;
        float bgY, labelY;
        bool icon;
    } cases[] = {
        {1280, 720, 1, 0, "One line", -1, -1, false, false, "explanation_background_small", 110, 115, false},
        {1000, 600, 2, 0, "One line", -1, -1, false, true, "explanation_background_small", 40, 54, false},
        {1280, 720, 1, 0, "One line", -1, -1, false, true, "explanation_background_small", 70, 77, false},
        {1280, 720, 1, 0, "First\nSecond", -1, -1, false, false, "explanation_background", 106, 114, false},
        {1280, 720, 1, 9, Repeat("\xE3\x81\x82", 39), -1, -1, false, false, "explanation_background_small", 110, 115, false},
        {1280, 720, 1, 9, Repeat("\xE3\x81\x82", 40), -1, -1, false, false, "explanation_background", 106, 114, false},
        {1280, 720, 2, 0, "Found", 5, -1, false, false, "explanation_background_required", 108, 120, true},
        {1280, 720, 1, 0, "Found", 5, -1, true, false, "explanation_background_required_large", 54, 60, true},
        {1280, 720, 1, 0, "Found", 6, -1, false, false, "explanation_background_required_fat", 54, 60, true},
        {1280, 720, 1, 0, "Cast", -1, 9, false, false, "explanation_background_required", 54, 60, true},
    };
    MakeGame();
    auto* rock = new c_ObjectList();
    rock->Resource = "rock";
    g_Game->m_Objects[5] = rock;
    // This object has an icon name and no Resource, so the picture checked below has to come from
    // ResourceIcon. Its chapter fills the second label.
    auto* chaptered = new c_ObjectList();
    chaptered->ResourceIcon = "rock";
    chaptered->Chapter = 2;
    g_Game->m_Objects[6] = chaptered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background + std::string(" ") + c.text.substr(0, 12));
        // Size, scale and language are set before the screen is built, so that the layout and
        // SetExplanation both work with the row's values.
        SetScreen(c.w, c.h, c.scale);
        // The language is given when the user data is made, so each row replaces the object.
        // Nothing may read the global between the delete and MakeUserData.
        delete g_UserData;
        MakeUserData(c.language);
        g_UserData->FirstLaunch = 1;
        auto s = MessageScreen();
        s->SetExplanation(c.text.c_str(), c.item, c.spell, c.large, c.raised);
        c_Sprite* bg = s->FindButton("Explanation_background");
        c_InterfaceLabel* label = s->FindLabel("Explanation");
        const float sc = static_cast<float>(c.scale);
        EXPECT_EQ(ImageOf(bg), c.background);
        EXPECT_FLOAT_EQ(bg->getPositionY(), c.bgY);
        EXPECT_FLOAT_EQ(label->getPositionY(), c.labelY);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getColor(), vx::Color3B(255, 255, 255));
        // 178 is 0.7 of 255 (178.5) cut to a whole number: the background stays translucent.
        EXPECT_EQ(bg->getOpacity(), 178);
        EXPECT_EQ(s->FindButton("Explanation_Item")->isVisible(), c.icon);
        EXPECT_FLOAT_EQ(s->m_ExplanationTimer, 3.5f);
        if (c.item != -1) {
            // Item pictures are enlarged 2.5 times on top of the screen scale, which makes 5.0 in
            // the scale 2 row. The spell picture below stays at the plain scale.
            EXPECT_FLOAT_EQ(s->FindButton("Explanation_Item")->getScale(), sc * 2.5f);
        }
        if (c.item == 6) {
            EXPECT_TRUE(s->FindLabel("ExplanationChapter")->isVisible());
            EXPECT_EQ(s->FindLabel("ExplanationChapter")->getString(), "(  2)");  // no catalogue: " " for the word
            EXPECT_EQ(ImageOf(s->FindButton("Explanation_Item")), "rock");
        }
        if (c.spell == 9) {
            EXPECT_EQ(ImageOf(s->FindButton("Explanation_Item")), "spell_ice_bridge_interface");
            EXPECT_FLOAT_EQ(s->FindButton("Explanation_Item")->getScale(), sc);
        }
    }
}

TEST_F(ScreenTest, MessageBoxFadesInItsLastSecondAndHides) {
    auto s = MessageScreen();
    s->SetExplanation("Hello", -1, -1, false, false);
    c_InterfaceLabel* label = s->FindLabel("Explanation");
    c_Sprite* bg = s->FindButton("Explanation_background");
    Run(s.get(), 150);  // 2.5 s
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(bg->getOpacity(), 178);
    Run(s.get(), 30);  // 3.0 s: half way through the fade
    EXPECT_NEAR(label->getOpacity(), 127, 2);
    EXPECT_NEAR(bg->GetOpacity(), 0.35f, 0.01f);
    // A new message at 3.0 s shows at full strength again.
    s->SetExplanation("Again", -1, -1, false, false);
    Run(s.get(), 150);
    EXPECT_EQ(label->getOpacity(), 255);
    // With the 150 before, this makes 211 frames. 3.5 s is 210, and the extra one absorbs rounding
    // in the summed time.
    Run(s.get(), 61);
    EXPECT_EQ(s->m_ExplanationTimer, 0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(bg->isVisible());
    // Further updates must leave the timer at 0 and not count below it.
    Run(s.get(), 5);
    EXPECT_EQ(s->m_ExplanationTimer, 0);
}

// Both calls have to give up before they change any state. Otherwise update would find a running
// timer or blink with no widget to act on.
TEST_F(ScreenTest, ScreensWithoutTheMessageBoxIgnoreIt) {
    auto s = BuildScreen(Layout(""));
    s->SetExplanation("Hello", 5, -1, false, false);
    s->SetAnimation(true, true, true);
    EXPECT_EQ(s->m_ExplanationTimer, 0);
    EXPECT_FALSE(s->m_MarkerBlinking);
}

// The marker starts invisible and climbs 0.02 a frame, so it turns near one half after about 25
// frames. The limit of 60 leaves room for that and still ends the loop if the step never turns.
TEST_F(ScreenTest, MarkerBlinksBetweenFaintAndHalf) {
    auto s = MessageScreen();
    c_Sprite* spot = s->FindButton("action_spot_0");
    s->SetAnimation(true, true, true);
    EXPECT_TRUE(spot->isVisible());
    EXPECT_EQ(spot->getOpacity(), 0);
    EXPECT_FLOAT_EQ(s->m_MarkerBlinkStep, 0.02f);
    float highest = 0;
    bool turned = false;
    for (int i = 0; i < 60; ++i) {
        s->update(1.0f / 60);
        highest = std::max(highest, spot->GetOpacity());
        if (s->m_MarkerBlinkStep < 0) turned = true;
        if (turned) break;
    }
    EXPECT_TRUE(turned);
    EXPECT_GE(highest, 0.5f);
    // Down at 0.02 with the step -0.02: to 0, and the step turns up again.
    spot->SetOpacity(0.02f);
    // The sprite stores opacity in whole steps of 255, so 0.02 is kept as 5, about 0.0196. A step
    // of -0.02 would pass below 0, so this checks the clamp as well as the turn.
    s->m_MarkerBlinkStep = -0.02f;
    s->update(1.0f / 60);
    EXPECT_EQ(spot->getOpacity(), 0);
    EXPECT_FLOAT_EQ(s->m_MarkerBlinkStep, 0.02f);
    s->SetAnimation(false, false, false);
    EXPECT_FALSE(spot->isVisible());
    EXPECT_FALSE(s->m_MarkerBlinking);
}

// The clean-up acts on the tenth frame: nine updates leave the grey, the next restores white. On
// the list screen it passes over the interface slot, the button that is not fully opaque and the
// one whose action is donothing. The screen named "interface" keeps its tints altogether.
TEST_F(ScreenTest, PressTintIsClearedWithinTenFramesExceptOnTheInterface) {
    const char* buttons =
        R"(<button name="item" resource="panel" posxrelative="left" posyrelative="top" action="go"/>
           <button name="InterfaceSlot_1" resource="panel" posxrelative="left" posyrelative="top" action="go"/>
           <button name="faded" resource="panel" posxrelative="left" posyrelative="top" action="go"/>
           <button name="idle" resource="panel" posxrelative="left" posyrelative="top" action="donothing"/>)";
    for (const char* name : {"list", "interface"}) {
        SCOPED_TRACE(name);
        auto s = BuildScreen(Layout(buttons), name);  // inactive: the clean-up runs all the same
        for (c_InterfaceTouch* b : s->m_Buttons) b->setColor(vx::Color3B(149, 149, 149));
        s->FindButton("faded")->setOpacity(252);  // 0.99
        Run(s.get(), 9);
        EXPECT_EQ(s->FindButton("item")->getColor(), vx::Color3B(149, 149, 149));
        Run(s.get(), 1);
        const bool hud = std::string(name) == "interface";
        EXPECT_EQ(s->FindButton("item")->getColor(), hud ? vx::Color3B(149, 149, 149) : vx::Color3B(255, 255, 255));
        EXPECT_EQ(s->FindButton("InterfaceSlot_1")->getColor(), vx::Color3B(149, 149, 149));
        EXPECT_EQ(s->FindButton("faded")->getColor(), vx::Color3B(149, 149, 149));
        EXPECT_EQ(s->FindButton("idle")->getColor(), vx::Color3B(149, 149, 149));
    }
}

TEST_F(ScreenTest, TouchWalkingIsClearedByEveryScreenUpdate) {
    g_Player = new c_Player();
    g_Player->m_MovingByTouch = true;
    g_Player->m_JoystickX = 5;
    g_Player->m_JoystickY = 7;
    auto s = BuildScreen(Layout(""));
    s->update(1.0f / 60);  // inactive screens too
    EXPECT_FALSE(g_Player->m_MovingByTouch);
    EXPECT_EQ(g_Player->m_JoystickX, 0);
    EXPECT_EQ(g_Player->m_JoystickY, 0);
    // Screen updates reach the player through this global, so it is reset after the delete to keep
    // later ones from using a freed object.
    delete g_Player;
    g_Player = nullptr;
}

TEST_F(ScreenTest, LastTouchedButtonDoesNotOutliveItsScreen) {
    {
        auto s = BuildScreen(Layout(R"(<button name="b" resource="panel" posxrelative="left" posyrelative="top" action="go"/>)"));
        c_Interface::m_LastTouchItem = s->FindTouch("b");
        s->removeAllChildren();
    }
    // Objects in the autorelease pool are let go when it drains, so the static pointer can be
    // judged only after this call.
    vx::AutoreleasePool::instance().drain();
    EXPECT_EQ(c_Interface::m_LastTouchItem, nullptr);
}

TEST_F(ScreenTest, BuildingAScreenResetsTheInterfaceHoldTimer) {
    MakeGame();
    vx::RefPtr<c_MainInterface> hud(vx::makeAuto<c_MainInterface>("interface"));
    g_Game->m_MainInterface = hud.get();
    hud->m_HoldTimer = 2.5f;
    auto s = BuildScreen(Layout(""));
    EXPECT_EQ(hud->m_HoldTimer, 0);
    // The game holds a plain pointer while the RefPtr owns the interface, so the pointer is
    // cleared before the RefPtr goes out of scope.
    g_Game->m_MainInterface = nullptr;
}

TEST_F(ScreenTest, MenuDefaults) {
    g_Localization = new c_Localization();
    g_Localization->m_Texts.emplace("Progress", "Progress");
    g_Resources = new c_Resources();
    g_Resources->LoadResource("sound_menu_click", VANTOR_TEST_DATA_DIR "/audio/tick.wav", false);
    g_Sound = new c_Sound();
    g_Sound->Init();
    MakeGame();
    MakeUserData();
    WriteFile("tolm_scenes/m.data",
              Layout(R"(<button name="spinningwheel" resource="panel" posxrelative="left" posyrelative="top"/>
                        <button name="spinningbackground" resource="panel" posxrelative="left" posyrelative="top"/>)",
                     R"(<text name="menu_progress" label="Progress" font="font_small" posxrelative="left" posyrelative="top" align="left"/>)"));
    // The menu reads its layout through the asset root, so the root moves from the shipped assets
    // to the test's own folder before init.
    vx::FileUtils::instance().setAssetRoot(m_Root.string());

    class Counting : public c_Menu {
    public:
        using c_Menu::c_Menu;
        void LoadPage(int page) override {
            c_Menu::LoadPage(page);
            ++loads;
        }
        void MenuItemClick(int item) override {
            c_Menu::MenuItemClick(item);
            clicked = item;
        }
        int loads = 0, clicked = -1;
    };
    vx::RefPtr<Counting> m(vx::makeAuto<Counting>("m"));
    ASSERT_TRUE(m->init(0, 0));
    // The override is reached because init calls LoadPage. A virtual call from the base
    // constructor would not arrive in Counting.
    EXPECT_EQ(m->loads, 1);
    EXPECT_EQ(m->m_Page, 0);
    EXPECT_FALSE(m->FindButton("spinningwheel")->isVisible());
    EXPECT_FALSE(m->IsSpinningWheelOn());
    m->DisplaySpinningWheel(true);
    EXPECT_TRUE(m->IsSpinningWheelOn());
    EXPECT_TRUE(m->FindButton("spinningbackground")->isVisible());
    // No progress can be earned yet (total 0): 0.0 rather than a division by zero.
    EXPECT_EQ(m->FindLabel("menu_progress")->getString(), "Progress:0.0%");
    // The label is filled while a menu is built, so a second menu is needed to see the new total.
    // Nothing earned out of 1000 gives 0.0 again.
    g_Game->m_TotalProgress = 1000;
    vx::RefPtr<c_Menu> again(c_Menu::create("m", 0, 0));
    EXPECT_EQ(again->FindLabel("menu_progress")->getString(), "Progress:0.0%");

    m->m_SelectedItem = 4;
    vx::Journal::get("audio").clear();
    // SelectItem hands m_SelectedItem to MenuItemClick. The journal was cleared just before, so a
    // click sound played twice along this path would fail the count.
    m->SelectItem();
    EXPECT_EQ(m->clicked, 4);
    EXPECT_EQ(vx::Journal::get("audio").count("tick.wav"), 1u);
    m->MenuItemInfo(1);
    EXPECT_EQ(vx::Journal::get("audio").count("tick.wav"), 2u);
    EXPECT_TRUE(m->IsCompleted());
    m->SetActive(true);
    EXPECT_TRUE(m->m_Active);
}

}  // namespace
}  // namespace uitest
