// The button action router: which button takes a pointer, presses held over frames, releases and
// when they are consumed, drags that hold a release back, the framework's actions, and the
// registry that later parts fill.
#include "FrameworkFixture.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "core/ui/c_Menu.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/craft/c_MenuCreationDetail.h"
#include "game/c_ObjectList.h"
#include "game/c_RecipeList.h"
#include "save/c_UserData.h"

namespace {

// A screen that counts what its items are told.
class c_CountingScreen : public c_Menu {
public:
    explicit c_CountingScreen(const char* name) : c_Menu(name) {}
    // Clicks and infos have separate counts but share m_LastItem, which is -1 until an item is
    // told anything.
    void MenuItemClick(int item) override {
        ++m_Clicks;
        m_LastItem = item;
    }
    void MenuItemInfo(int item) override {
        ++m_Infos;
        m_LastItem = item;
    }
    int m_Clicks = 0, m_Infos = 0, m_LastItem = -1;
};

// One 50x40 button at (x, y) from the top-left, with an action.
std::string button(const char* name, int x, int y, const char* action, int p1 = 0, int p2 = 0, const char* ps = nullptr,
                   const char* extra = "") {
    // snprintf cuts text that does not fit, which would leave the tag unclosed, so a button with
    // long extra attributes needs a larger buffer.
    char buf[600];
    // The attribute spelling ParameterSring is the one through which LoadMenu and ChangeScene get
    // their target here, so it must stay as it is. The attribute is left out altogether when ps is
    // null.
    std::snprintf(buf, sizeof buf,
                  "<button name=\"%s\" resource=\"button\" posx=\"%d\" posy=\"%d\" posxrelative=\"left\" "
                  "posyrelative=\"top\" action=\"%s\" Parameter1=\"%d\" Parameter2=\"%d\" %s%s%s %s/>",
                  name, x, y, action, p1, p2, ps ? "ParameterSring=\"" : "", ps ? ps : "", ps ? "\"" : "", extra);
    return buf;
}
std::string layout(const std::string& widgets) { return "<root><buttons>" + widgets + "</buttons></root>"; }

// Starts in the running game with a HUD of two known buttons and no menu open. Tests write a
// screen's layout, open it, and press at top-left coordinates that fall on its buttons.
class Router : public fw::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        for (const char* n : {"screen_a", "screen_b", "help", "menuspell", "counting"})
            c_ScreenFactory::Register(n, &c_ScreenFactory::Make<c_CountingScreen>);
        // The real crafting detail, since "AddCreation" changes the quantity that this class
        // holds.
        c_ScreenFactory::Register("detailcreation", &c_ScreenFactory::Make<c_MenuCreationDetail>);
        // Written before the switch to the game, whose main interface gets its buttons from this
        // layout.
        writeAsset("tolm_scenes/interface.data",
                   layout(button("journal", 600, 20, "OpenMainMenu", 1) + button("bag", 700, 20, "OpenMainMenu", 0)));
        makeManager();
        m_boot = new Vantor();
        m_boot->m_HasKeyboard = true;
        // With 0 here the title's play buttons refuse to act; 1 stands for a decision already
        // made.
        m_boot->m_CloudStatus = 1;
        g_Vantor = m_boot;
        // The scene's own player (the scene deletes it).
        m_player = g_Player;
        m_manager->SwitchTo("introscreen");
        settle();
        // Drops the menu that the title opened, which would otherwise lie over the game and take
        // the pointer.
        m_manager->RemoveAllMenus();
        m_manager->SwitchTo("game");
        settle();
        step();
    }
    void TearDown() override {
        // The global goes first, then the base teardown, and the boot scene is released last, once
        // the singletons it would otherwise delete are gone.
        g_Vantor = nullptr;
        Fixture::TearDown();
        m_boot->release();
    }
    // The layout has to be on disk before PushMenu, which builds the screen from the file of that
    // name. The result is null if the screen did not open.
    c_Scene* open(const char* name, const std::string& widgets, bool keep = false) {
        writeAsset(std::string("tolm_scenes/") + name + ".data", layout(widgets));
        m_manager->PushMenu(name, 0, 0, keep, nullptr);
        step();
        return m_manager->Find(name);
    }
    // A tap: down, one frame, up, one frame.
    void tap(float x, float y) {
        // The frame between down and up lets the router see the press as held; the release is
        // acted on in the second frame.
        down(0, x, y);
        step();
        up(0, x, y);
        step();
    }
    // A press at (x0, y) dragged to (x1, y) a few points a frame, the last move `last` points.
    void dragTo(float x0, float x1, float y, float last) {
        // Keeps the final move at a known size, because that size sets how long the drag takes to
        // decay. From 60 to 120 with last 7, x goes 75, 90, 105, 113, 120. A distance no longer
        // than last is made in one move.
        down(0, x0, y);
        step();
        float x = x0;
        while (x1 - x > last) {
            x = std::min(x + 15, x1 - last);
            move(0, x, y);
            step();
        }
        move(0, x1, y);
        step();
        // No frame follows the release, so the caller counts the decay from its first frame.
        up(0, x1, y);
    }
    bool isOpen(const char* name) const { return m_manager->Find(name) != nullptr; }

    Vantor* m_boot = nullptr;
    c_Player* m_player = nullptr;
};

TEST_F(Router, AHeldCounterStepsAfterAThirdOfASecondThenEverySecondFrame) {
    // Plan 0 makes object 5 from one object 6, of which plenty are owned: the counter can climb.
    ASSERT_NE(g_Game, nullptr);
    for (int id : {5, 6}) g_Game->m_Objects.emplace(id, new c_ObjectList(id));
    g_Game->FindObject(5)->Max = -1;
    auto* plan = new c_RecipeList(0);
    plan->Init("plan", 5, 1);
    plan->AddIngredient(6, 1);
    g_Game->m_Recipes.push_back(plan);
    g_UserData->m_BigData.m_NbInventory[6] = 1000;
    auto* detail = dynamic_cast<c_MenuCreationDetail*>(open("detailcreation", button("plus", 100, 100, "AddCreation", 1)));
    ASSERT_NE(detail, nullptr);
    // The detail lays itself out on the right half: press where its button went.
    c_Sprite* plus = detail->FindButton("plus");
    ASSERT_NE(plus, nullptr);
    // The press point is 20 points inside the button, and moves along with it: a button laid out
    // at x 740 would be pressed at 760.
    const float x = 120 + plus->getPositionX() - 100;
    down(0, x, 120);
    std::vector<int> stepsAt;
    int last = detail->m_Quantity;
    for (int f = 1; f <= 60; ++f) {
        step();
        // Records the frame numbers at which the counter changed, so both the first delay and the
        // later rhythm can be checked.
        if (detail->m_Quantity != last) stepsAt.push_back(f);
        last = detail->m_Quantity;
    }
    ASSERT_FALSE(stepsAt.empty());
    // The range leaves one frame of slack, as the delay is reached by adding up frame times.
    EXPECT_GE(stepsAt.front(), 18);
    EXPECT_LE(stepsAt.front(), 19);
    for (size_t i = 1; i < stepsAt.size(); ++i) EXPECT_EQ(stepsAt[i] - stepsAt[i - 1], 2) << i;
    up(0, x, 120);
    step();
    // The release counts as a step of its own, on top of those made while holding. It also clears
    // the hold timer, so the next press waits the full delay again.
    EXPECT_EQ(detail->m_Quantity, last + 1);  // and one more on release
    EXPECT_FLOAT_EQ(g_Game->m_MainInterface->m_HoldTimer, 0);

    // A short tap steps exactly once, on release.
    const int before = detail->m_Quantity;
    down(0, x, 120);
    // Ten frames stay well under the 18 needed for the first held step, so the counter may change
    // only on release.
    step(10);
    EXPECT_EQ(detail->m_Quantity, before);
    up(0, x, 120);
    step();
    EXPECT_EQ(detail->m_Quantity, before + 1);
}

TEST_F(Router, ATopScreenActionOnAnotherKindOfScreenDoesNothing) {
    // "AddCreation" acts on the top screen as a crafting detail; here the top is a plain menu.
    open("counting", button("plus", 100, 100, "AddCreation", 1) + button("skip", 200, 100, "skipintro"));
    tap(120, 120);
    tap(220, 120);
    EXPECT_TRUE(isOpen("counting"));
    EXPECT_FALSE(g_Input->m_PreviousDown[0]);  // taken and consumed all the same
}

TEST_F(Router, AReleaseWaitsWhileTheDragDecays) {
    open("counting", button("back", 100, 100, "BackMenu"));
    // The last move is 7 points, which decays as 5, 3, 1, 0. The screen is still open after those
    // four frames and gone after the fifth.
    dragTo(60, 120, 120, 7);
    for (int f = 0; f < 4; ++f) {
        step();
        EXPECT_TRUE(isOpen("counting")) << f;
    }
    step();
    EXPECT_FALSE(isOpen("counting"));

    // Within the drag threshold it closes at once.
    open("counting", button("back", 100, 100, "BackMenu"));
    down(0, 112, 120);
    step();
    // 8 points, from 112 to 120, is within the ten-point limit, so there is no drag to wait for.
    move(0, 120, 120);
    step();
    up(0, 120, 120);
    step();
    EXPECT_FALSE(isOpen("counting"));
}

// The limit is 40 points inclusive: 603 to 643 still opens the screen and 602 to 643 does not.
// Both drags start and end on the journal button, at 600 to 650, so the distance alone decides.
TEST_F(Router, TheHudMenuButtonsIgnoreAPressThatMovedFortyOnePoints) {
    struct Case {
        float from, to;
        bool opens;
    } cases[] = {{602, 643, false}, {603, 643, true}};
    for (const Case& c : cases) {
        dragTo(c.from, c.to, 40, 5);
        // Twelve frames outlast the decay of the 5-point last move, so a screen that is not open
        // by now was refused rather than delayed.
        step(12);
        EXPECT_EQ(isOpen("help"), c.opens) << c.to - c.from;
        m_manager->RemoveAllMenus();
        step();
        down(0, 1000, 600);  // a new press ends a pending release
        step();
        up(0, 1000, 600);
        step();
    }
    // With a screen open it opens nothing.
    open("screen_a", "", true);
    // The same HUD button that opened "help" above, now with a menu open.
    tap(620, 40);
    EXPECT_FALSE(isOpen("help"));
}

TEST_F(Router, LoadMenuOpensItsScreenUnlessTheSpellBookWasDraggedTo) {
    struct Case {
        const char* screen;
        float moved;
        bool opens;
    } cases[] = {{"menuspell", 45, false}, {"help", 45, true}, {"menuspell", 0, true}};
    // The drag rule belongs to the screen's name: the same 45 points stop "menuspell" but not
    // "help". With a distance of 0 dragTo is a plain tap.
    for (const Case& c : cases) {
        open("counting", std::string("<button name=\"open\" resource=\"wide\" posx=\"100\" posy=\"100\" "
                                     "posxrelative=\"left\" posyrelative=\"top\" action=\"LoadMenu\" "
                                     "ParameterSring=\"") + c.screen + "\"/>");
        dragTo(102, 102 + c.moved, 110, 5);
        step(12);
        EXPECT_EQ(isOpen(c.screen), c.opens) << c.screen << " " << c.moved;
        m_manager->RemoveAllMenus();
        step();
    }
}

TEST_F(Router, LoadMenuSetsOnlyARealSex) {
    struct Case {
        int p1;
        int sexe;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};
    // The cases share this value and depend on their order: 7 is not accepted and so leaves the 2
    // set by the case before it.
    g_UserData->Sexe = 0;
    for (const Case& c : cases) {
        open("counting", button("open", 100, 100, "LoadMenu", c.p1, 0, "screen_a"));
        tap(120, 120);
        step();
        EXPECT_EQ(g_UserData->Sexe, c.sexe) << c.p1;
        EXPECT_TRUE(isOpen("screen_a"));
        m_manager->RemoveAllMenus();
        step();
    }
}

TEST_F(Router, ThePlayButtonsOfTheTitleWaitForTheCloudDecision) {
    m_manager->SwitchTo("introscreen");
    settle();
    // The title's own menu is already open, so it is removed and pushed again to pick up this
    // layout.
    writeAsset("tolm_scenes/mainmenu.data", layout(button("play", 100, 100, "ChangeScene", 0, 0, "game") +
                                                   button("news", 200, 100, "LoadMenu", 0, 0, "screen_a")));
    m_manager->RemoveAllMenus();
    m_manager->PushMenu("mainmenu", 0, 0, false, nullptr);
    step();
    m_boot->m_CloudStatus = 0;
    tap(120, 120);
    tap(220, 120);
    step();
    EXPECT_FALSE(m_manager->m_Fading);
    EXPECT_FALSE(isOpen("screen_a"));
    // The refused releases must be used up, or they would still be pending when the status changes
    // and start the game without a new tap.
    EXPECT_FALSE(g_Input->m_PreviousDown[0]);  // consumed

    m_boot->m_CloudStatus = 1;
    // The save journal is measured before the tap, so the growth checked below comes from the play
    // button, which saves as it starts the change to the game.
    const size_t saves = vx::Journal::get("save").lines().size();
    tap(120, 120);
    EXPECT_EQ(m_manager->m_NextScene, g_Game);
    EXPECT_GT(vx::Journal::get("save").lines().size(), saves);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "save" / "save.db"));
}

TEST_F(Router, TheTopMostScreenTakesThePointer) {
    auto* below = dynamic_cast<c_CountingScreen*>(open("screen_a", button("item", 100, 100, "MenuItemClick", 3)));
    auto* above = dynamic_cast<c_CountingScreen*>(open("screen_b", button("item", 100, 100, "MenuItemClick", 4), true));
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    // The lower screen is still active and has a button at the same place, so it is the order of
    // the screens that keeps the click from it.
    ASSERT_TRUE(below->m_Active);
    tap(120, 120);
    EXPECT_EQ(above->m_Clicks, 1);
    EXPECT_EQ(above->m_LastItem, 4);
    EXPECT_EQ(below->m_Clicks, 0);
    // The last touched item is shared by all interfaces, so it has to name the upper screen's
    // button and not its twin below.
    EXPECT_EQ(c_Interface::m_LastTouchItem, above->FindTouch("item"));
}

TEST_F(Router, APressTintsAButtonUnlessItScrollsAfterADrag) {
    auto* screen = open("counting", button("item", 100, 100, "MenuItemClick") +
                                        button("row", 300, 100, "MenuItemClick", 0, 0, nullptr, "allowscroll=\"true\""));
    ASSERT_NE(screen, nullptr);
    down(0, 120, 120);
    step();
    auto* item = dynamic_cast<c_Interface*>(screen)->FindTouch("item");
    // A held button is darkened to 149 on each channel, and goes back to full white after the
    // release.
    EXPECT_EQ(item->getColor(), vx::Color3B(149, 149, 149));
    up(0, 120, 120);
    step(12);
    EXPECT_EQ(item->getColor(), vx::Color3B(255, 255, 255));

    // Starts at 280, left of the row's edge at 300, and ends on it at 320. By then the movement is
    // a drag, so the scrolling row must keep its colour.
    dragTo(280, 320, 120, 5);
    auto* row = dynamic_cast<c_Interface*>(screen)->FindTouch("row");
    EXPECT_EQ(row->getColor(), vx::Color3B(255, 255, 255));
}

TEST_F(Router, AnUnknownActionIsNotTakenAndItsReleaseStaysPending) {
    // Both buttons cover the same spot, so the press can reach "under" only if the unknown action
    // passes it on.
    open("counting", button("odd", 100, 100, "NoSuchAction") + button("under", 100, 100, "donothing"));
    down(0, 120, 120);
    step();
    up(0, 120, 120);
    step();
    // The button below took it: the unknown one on top let it through.
    EXPECT_FALSE(g_Input->m_PreviousDown[0]);

    // A registered action runs; unregistered again, it is unknown.
    int ran = 0;
    // The handler returns NotConsumed, so the release stays pending and the handler runs again in
    // the next frame, which takes ran from 1 to 2.
    c_ActionRouter::RegisterRelease("TestAction", [&](const s_TouchContext& c) {
        ++ran;
        EXPECT_EQ(c.button->getName(), "only");
        return e_Release::NotConsumed;
    });
    open("screen_a", button("only", 100, 100, "TestAction"));
    tap(120, 120);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(g_Input->m_PreviousDown[0]);  // not consumed: offered again next frame
    step();
    EXPECT_EQ(ran, 2);
    // The release is still pending at this point, so it is the removal that stops the count at 2.
    // The handler also refers to the local ran and must be gone from the registry before this test
    // returns.
    c_ActionRouter::Unregister("TestAction");
    step();
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(c_ActionRouter::IsKnown("TestAction"));
}

TEST_F(Router, ExitEndsTheDirector) {
    open("counting", button("exit", 100, 100, "Exit"));
    tap(120, 120);
    EXPECT_TRUE(vx::Director::getInstance()->hasEnded());
}

TEST_F(Router, APressOnOpenGroundWalksThereOnAKeyboardDevice) {
    down(0, 400, 300);
    step();
    EXPECT_TRUE(m_player->m_MovingByTouch);
    // x is taken as it is. y is first turned to 720 - 300 = 420 from the bottom and then back with
    // 55 taken off: 720 - 420 - 55 = 245.
    EXPECT_FLOAT_EQ(m_player->m_JoystickX, 400);
    EXPECT_FLOAT_EQ(m_player->m_JoystickY, 720 - 420 - 55);
    up(0, 400, 300);
    step();
    EXPECT_FALSE(m_player->m_MovingByTouch);
}

TEST_F(Router, TheSettingsActionsChangeTheSaveData) {
    open("counting", button("sound", 100, 100, "ToggleSound") + button("zoom", 200, 100, "ToggleZoom") +
                         button("rate", 300, 100, "Rate", 1) + button("reset", 400, 100, "ResetData"));
    const bool sound = g_UserData->SoundOn;
    tap(120, 120);
    EXPECT_EQ(g_UserData->SoundOn, !sound);
    tap(320, 120);
    EXPECT_EQ(g_UserData->RateState, 1);
    // Rate closes its screen as well as storing its parameter, which is why the next step opens
    // the screen again.
    EXPECT_FALSE(isOpen("counting"));

    open("counting", button("zoom", 200, 100, "ToggleZoom") + button("reset", 400, 100, "ResetData"));
    tap(220, 120);
    EXPECT_EQ(g_UserData->ZoomLevel, 1);
    EXPECT_TRUE(m_manager->m_ReloadRequested || m_manager->m_SwitchToGameRequested);
    // The zoom change asks for a reload. The requests are withdrawn by hand so that settle does
    // not carry them out and the reset below runs in the same game.
    m_manager->m_ReloadRequested = false;
    m_manager->m_SwitchToGameRequested = false;
    settle();

    open("counting", button("reset", 400, 100, "ResetData"));
    down(0, 420, 120);
    step();
    up(0, 420, 120);
    // Without the new-game screen: a data reset (challenge -1, no hardcore), carried out this update.
    m_manager->update(fw::kFrame);
    EXPECT_EQ(m_manager->m_ResetChallenge, -1);
    EXPECT_FALSE(m_manager->m_ResetHardcore);
}

}  // namespace
