// Input recording: the two pointer slots, drags and their decay, mouse buttons, hover codes, held
// keys and the walking direction, shortcuts, and the Escape/Back decision list.
#include "FrameworkFixture.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_Menu.h"
#include "game/c_ObjectList.h"
#include "screens/map/c_FullMap.h"
#include "screens/hud/c_BuyQuantity.h"
#include "screens/hud/c_MainInterface.h"

namespace {

using vx::KeyCode;

// A text screen that types its text: Escape shows it whole, then turns the page.
class c_TypingScreen : public c_Menu {
public:
    // The name goes to c_Menu because c_ScreenFactory::Make builds a screen from its registered
    // name.
    explicit c_TypingScreen(const char* name) : c_Menu(name) {}
    // Drives both halves of the Escape behaviour: while this is false Escape leads to SkipText,
    // and once SkipText has set m_Shown it leads to LoadPage.
    bool IsCompleted() override { return m_Shown; }
    void SkipText() override { m_Shown = true; }
    // Counts page loads on top of the normal ones. The count starts at -1, the load of page 0
    // during init brings it to 0, and so the first real page turn reads 1.
    void LoadPage(int page) override {
        c_Menu::LoadPage(page);
        ++m_PageTurns;
    }
    bool m_Shown = false;
    int m_PageTurns = -1;  // init loads page 0
};

// The full map without a map to draw, taking every zoom it is given.
class c_ZoomProbe : public c_FullMap {
public:
    explicit c_ZoomProbe(const char* name) : c_FullMap(name) {}
    // Stores the value as given, with no map to limit it, so the shortcut test can read the exact
    // zoom that the input code asked for.
    void SetZoom(float zoom) override { m_Zoom = zoom; }
};

class Input : public fw::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // PushMenu opens screens by name, so the names the tests push are registered here. Plain
        // menus are enough where Escape decides by the screen's name or by how many are open.
        for (const char* n : {"screen_a", "screen_b", "chapter", "flashback", "charactercreation", "intro",
                              "detailcreation", "equipment"})
            c_ScreenFactory::Register(n, &c_ScreenFactory::Make<c_Menu>);
        // These three need more than a plain menu: the tests cast them to their own types to read
        // the zoom, the quantity and the page count.
        c_ScreenFactory::Register("fullmap", &c_ScreenFactory::Make<c_ZoomProbe>);
        c_ScreenFactory::Register("buyquantity", &c_ScreenFactory::Make<c_BuyQuantity>);
        c_ScreenFactory::Register("dialog", &c_ScreenFactory::Make<c_TypingScreen>);
        makeManager();
        // The scene's own player (the scene deletes it).
        m_player = g_Player;
        // The boot scene's answer to "is there a keyboard".
        m_boot = new Vantor();
        // profile() is virtual, so a derived fixture such as PhoneInput changes this flag without
        // repeating SetUp.
        m_boot->m_HasKeyboard = profile().keyboard;
        g_Vantor = m_boot;
    }
    void TearDown() override {
        // Cleared while the boot scene is still alive, so nothing that runs in the base teardown
        // can reach it through the global.
        g_Vantor = nullptr;
        Fixture::TearDown();
        // Deleted last: by now the singletons it would delete are gone.
        m_boot->release();
    }
    // Goes through the title first, as a real start does. The title opens its own "mainmenu", so
    // the menus are removed before the switch and a test starts in the game with a menu count of
    // 0.
    void toGame() {
        m_manager->SwitchTo("introscreen");
        settle();
        m_manager->RemoveAllMenus();
        m_manager->SwitchTo("game");
        settle();
    }
    // Steps one frame after the push, so the screen is in place before the caller sends it input.
    void open(const char* name) {
        m_manager->PushMenu(name, 0, 0, false, nullptr);
        step();
    }
    c_Player* m_player = nullptr;
    // Held by the fixture from new until the release in TearDown; g_Vantor merely points to it.
    Vantor* m_boot = nullptr;
};

TEST_F(Input, TwoSlotsAreRecordedAndAThirdFingerIsIgnored) {
    down(0, 100, 700);
    down(1, 300, 500);
    down(2, 500, 500);
    EXPECT_TRUE(g_Input->m_Down[0]);
    EXPECT_TRUE(g_Input->m_Down[1]);
    EXPECT_EQ(g_Input->m_CurrentX[1], 300);
    // Events count y down from the top and the slots count it up from the bottom of the 720-point
    // height: 720 - 500 = 220.
    EXPECT_EQ(g_Input->m_CurrentY[1], 220);  // y up from the bottom
    EXPECT_FALSE(g_Input->m_PreviousDown[0]);
    // Lifting the ignored third finger must leave both recorded slots as they were.
    up(2, 500, 500);
    // A release stores the last position (120) and turns the press into a pending release: m_Down
    // drops and m_PreviousDown rises. It stays pending until something consumes it, here Reset(0).
    up(0, 120, 690);
    EXPECT_FALSE(g_Input->m_Down[0]);
    EXPECT_TRUE(g_Input->m_PreviousDown[0]);
    EXPECT_EQ(g_Input->m_CurrentX[0], 120);
    EXPECT_TRUE(g_Input->m_Down[1]);
    g_Input->Reset(0);
    EXPECT_FALSE(g_Input->m_PreviousDown[0]);
}

// The limit is strict and taken separately on the two axes, in either direction. A move of 10 on x
// and 10 on y, (100, 620) to (90, 610), is no drag although the straight distance is about 14; 11
// points on one axis is a drag.
TEST_F(Input, ADragNeedsMoreThanTenPointsTimesTheScale) {
    struct Case {
        float toX, toY;
        bool dragged;
    } cases[] = {{110, 620, false}, {111, 620, true}, {100, 631, true}, {90, 610, false}, {89, 620, true}};
    for (const Case& c : cases) {
        down(0, 100, 620);
        move(0, c.toX, c.toY);
        EXPECT_EQ(g_Input->m_Dragged[0], c.dragged) << c.toX << "," << c.toY;
        // Set by any of these moves, even one too short to count as a drag.
        EXPECT_TRUE(g_Input->m_MovedThisFrame[0]);
        up(0, c.toX, c.toY);
        // At two points a frame an 11-point movement needs six frames to reach 0, so twenty frames
        // leave the slot at rest before the next case presses it.
        step(20);
    }
}

TEST_F(Input, TheMovementOfAReleasedPointerDecaysByTwoAFrame) {
    down(0, 100, 400);
    step();
    move(0, 160, 400);
    step();
    // The delta is the movement of one frame, not the distance from the press: 160 - 100 = 60
    // here, then 167 - 160 = 7 after the next move.
    EXPECT_EQ(g_Input->m_DeltaX[0], 60);
    move(0, 167, 396);
    step();
    EXPECT_EQ(g_Input->m_DeltaX[0], 7);
    // The y delta keeps the sign of the event's top-down axis, 396 - 400 = -4, while m_CurrentY
    // counts from the bottom.
    EXPECT_EQ(g_Input->m_DeltaY[0], -4);  // moved up the screen
    up(0, 167, 396);
    std::vector<int> xs;
    std::vector<bool> dragged;
    // The deltas shrink towards 0 and stop there: x goes 7, 5, 3, 1, 0, with the last step cut
    // short so that it does not reach -1. In the third frame y is already 0 but x is still 1,
    // which keeps the drag alive.
    for (int i = 0; i < 5; ++i) {
        step();
        xs.push_back(g_Input->m_DeltaX[0]);
        dragged.push_back(g_Input->m_Dragged[0]);
    }
    EXPECT_EQ(xs, (std::vector<int>{5, 3, 1, 0, 0}));
    // The drag ends once both deltas are 0 (y went -4, -2, 0).
    EXPECT_EQ(dragged, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(Input, MouseButtonsActWithoutRecordingAPress) {
    toGame();
    // Secondary button: action mode while held, no slot pressed.
    down(0, 400, 300, 2);
    EXPECT_TRUE(g_Input->m_SecondaryActionMode);
    EXPECT_FALSE(g_Input->m_Down[0]);
    // The last argument is the mask of buttons held. A move that still carries 2 keeps the mode
    // on, and the release with mask 0 ends it.
    move(0, 410, 300, 2);
    EXPECT_TRUE(g_Input->m_SecondaryActionMode);
    up(0, 410, 300, 0);
    EXPECT_FALSE(g_Input->m_SecondaryActionMode);
    EXPECT_FALSE(g_Input->m_PreviousDown[0]);

    // Middle button: eats when allowed.
    auto* berry = new c_ObjectList();
    berry->Type = 2;
    g_Game->m_Objects[400] = berry;
    // Sets up what eating needs: a chosen food, some of it in the inventory, and health (40) below
    // the maximum (90). The cooldown of 4 below is the sign that the food was eaten.
    g_UserData->FoodItem = 400;
    g_UserData->m_BigData.m_NbInventory[400] = 3;
    g_UserData->MaxHP = 90;
    g_UserData->Hp = 40;
    down(0, 400, 300, 4);
    EXPECT_FALSE(g_Input->m_Down[0]);
    EXPECT_FLOAT_EQ(g_Game->m_MainInterface->m_EatCooldown, 4);
    up(0, 400, 300, 0);
    // At full health it says so instead.
    g_Game->m_MainInterface->m_EatCooldown = 0;
    // With health equal to the maximum the F key must leave the cooldown at the 0 just set, which
    // shows that nothing was eaten.
    g_UserData->Hp = 90;
    key(KeyCode::F);
    EXPECT_FLOAT_EQ(g_Game->m_MainInterface->m_EatCooldown, 0);
}

// Hover positions arrive as key codes. Up to and including 200000 the code carries x as code -
// 100000, so 150000 gives 50000. Above that it carries y from the top, turned over: 200300 gives
// 720 - 300 = 420.
TEST_F(Input, HoverCodesMoveBothSlots) {
    struct Case {
        int code;
        int x, y;  // -1: unchanged
    } cases[] = {{150000, 50000, -1}, {200000, 100000, -1}, {200001, -1, 719}, {200300, -1, 420}};
    for (const Case& c : cases) {
        // -7 is a marker that none of the codes produces, so an axis that still holds it was not
        // written.
        g_Input->m_CurrentX[0] = g_Input->m_CurrentX[1] = -7;
        g_Input->m_CurrentY[0] = g_Input->m_CurrentY[1] = -7;
        // Sent straight to the dispatcher because these numbers are not KeyCode values.
        vx::Director::getInstance()->eventDispatcher().keyPressed(c.code);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(g_Input->m_CurrentX[s], c.x < 0 ? -7 : c.x) << c.code;
            EXPECT_EQ(g_Input->m_CurrentY[s], c.y < 0 ? -7 : c.y) << c.code;
        }
    }
    // Hover codes share the key event, so they must be filtered out before the held-key slots are
    // filled.
    for (int k : g_Input->m_HeldKeys) EXPECT_EQ(k, 0);
}

// Opposite keys cancel, so Left with D gives 0 and no walking. Several keys for one side still
// give -1, not -3. Up is negative y, as W with Right gives (1, -1).
TEST_F(Input, HeldKeysGiveTheWalkingDirection) {
    toGame();
    struct Case {
        std::vector<KeyCode> keys;
        float x, y;
        bool walking;
    } cases[] = {
        {{KeyCode::LeftArrow, KeyCode::D}, 0, 0, false},
        {{KeyCode::LeftArrow, KeyCode::A, KeyCode::DpadLeft}, -1, 0, true},
        {{KeyCode::W, KeyCode::RightArrow}, 1, -1, true},
        {{KeyCode::S}, 0, 1, true},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) key(k);
        step();
        EXPECT_EQ(m_player->m_MovingByKey, c.walking);
        EXPECT_FLOAT_EQ(m_player->m_KeyDirectionX, c.x);
        EXPECT_FLOAT_EQ(m_player->m_KeyDirectionY, c.y);
        // The keys are let go and a frame is run, so that no held key leaks into the next case's
        // sum.
        for (KeyCode k : c.keys) keyUp(k);
        step();
        EXPECT_FALSE(m_player->m_MovingByKey);
    }
    // During a transit nothing walks.
    key(KeyCode::D);
    // D stays held here; the transit flag alone must stop the walk. It is cleared again before the
    // key goes up.
    g_Game->m_InTransit = true;
    step();
    EXPECT_FALSE(m_player->m_MovingByKey);
    g_Game->m_InTransit = false;
    keyUp(KeyCode::D);
}

TEST_F(Input, TenKeySlotsTheLastTakesTheOverflow) {
    const KeyCode keys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow,
                            KeyCode::W,         KeyCode::A,          KeyCode::S,       KeyCode::D,
                            KeyCode::DpadLeft,  KeyCode::DpadRight,  KeyCode::DpadUp};
    // Eleven keys meet ten slots. The first ten fill slots 0 to 9, with DpadRight in the last, and
    // DpadUp then replaces it there.
    for (KeyCode k : keys) key(k);
    EXPECT_EQ(g_Input->m_HeldKeys[8], vx::keyValue(KeyCode::DpadLeft));
    EXPECT_EQ(g_Input->m_HeldKeys[9], vx::keyValue(KeyCode::DpadUp));
    key(KeyCode::W);  // no free slot: the tenth again
    EXPECT_EQ(g_Input->m_HeldKeys[9], vx::keyValue(KeyCode::W));
    // W now sits in slot 4 from the first round and in slot 9 from the second, as a repeated press
    // is not merged with the first. The release has to clear both, or the player would go on
    // walking.
    keyUp(KeyCode::W);
    EXPECT_EQ(g_Input->m_HeldKeys[4], 0);
    EXPECT_EQ(g_Input->m_HeldKeys[9], 0);
    // Slots 4 and 9 are free by now, so T stays out because of its kind and not for want of room.
    key(KeyCode::T);  // not a walking key
    for (int k : g_Input->m_HeldKeys) EXPECT_NE(k, vx::keyValue(KeyCode::T));
}

TEST_F(Input, ShortcutsOpenScreensOnlyOverThePlayingGame) {
    toGame();
    key(KeyCode::M);
    step();
    EXPECT_NE(m_manager->Find("fullmap"), nullptr);
    // A second shortcut with a screen open does nothing; the wheel keys zoom the full map.
    key(KeyCode::Tab);
    key(KeyCode::PageUp);
    auto* map = dynamic_cast<c_FullMap*>(m_manager->Find("fullmap"));
    ASSERT_NE(map, nullptr);
    // One notch changes the zoom by 0.1: PageUp goes from 1.0 to 1.1 and the scroll of -1 goes
    // back.
    EXPECT_FLOAT_EQ(map->m_Zoom, 1.1f);
    EXPECT_TRUE(g_Input->HandleScroll(-1));
    EXPECT_FLOAT_EQ(map->m_Zoom, 1.0f);
    // A scroll of 0 is reported as not handled, while a non-zero one returns true even over a
    // screen that has nothing to change, as the last check shows.
    EXPECT_FALSE(g_Input->HandleScroll(0));
    m_manager->RemoveAllMenus();
    step();
    open("buyquantity");
    g_Input->HandleScroll(1);
    EXPECT_EQ(dynamic_cast<c_BuyQuantity*>(m_manager->GetTopScene())->m_Quantity, 2);
    // Page keys on a screen with no counter do nothing.
    m_manager->RemoveAllMenus();
    open("screen_a");
    EXPECT_TRUE(g_Input->HandleScroll(1));
}

// Each case builds its state from neutral, sends one Escape and checks the outcome. A count still
// at 1 after opening one screen means that Escape was refused.
TEST_F(Input, EscapeFollowsItsDecisionList) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    auto count = [&] { return m_manager->m_MenuCount; };
    auto escape = [&] {
        key(KeyCode::Escape);
        step();
    };
    // The menu count tells the outcomes apart: two ordinary screens leave 1, as only the top one
    // closes, while the crafting pair, pushed together with its companion "detailcreation", leaves
    // 0.
    const Case cases[] = {
        {"transit", [&] { toGame(); open("screen_a"); g_Game->m_InTransit = true; },
         [&] { EXPECT_EQ(count(), 1); }},
        {"chapter", [&] { toGame(); open("chapter"); }, [&] { EXPECT_EQ(count(), 1); }},
        {"cut-scene", [&] { toGame(); open("screen_a"); g_Game->m_CinemaBarTop->setVisible(true); },
         [&] { EXPECT_EQ(count(), 1); }},
        {"flashback", [&] { toGame(); open("flashback"); }, [&] { EXPECT_EQ(count(), 1); }},
        {"character creation", [&] { toGame(); open("charactercreation"); }, [&] { EXPECT_EQ(count(), 1); }},
        {"intro", [&] { toGame(); open("intro"); }, [&] { EXPECT_EQ(count(), 1); }},
        {"front end, two screens",
         [&] { m_manager->SwitchTo("introscreen"); settle(); open("screen_a"); },
         [&] { EXPECT_EQ(count(), 1); EXPECT_EQ(m_manager->GetTopScene()->getName(), "mainmenu"); }},
        {"front end, the title alone with a keyboard",
         [&] { m_manager->SwitchTo("introscreen"); settle(); },
         [&] { EXPECT_TRUE(vx::Director::getInstance()->hasEnded()); }},
        {"in game, no screen", [&] { toGame(); },
         [&] { EXPECT_EQ(m_manager->m_NextScene, m_manager->Find("introscreen")); }},
        {"crafting pair", [&] { toGame(); m_manager->PushMenu("screen_a", 0, 0, true, "detailcreation"); step(); },
         [&] { EXPECT_EQ(count(), 0); }},
        {"equipment", [&] { toGame(); open("equipment"); }, [&] { EXPECT_EQ(count(), 0); }},
        {"other screens", [&] { toGame(); open("screen_a"); open("screen_b"); },
         [&] { EXPECT_EQ(count(), 1); }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the cases share the same few lines.
        SCOPED_TRACE(c.what);
        c.arrange();
        escape();
        c.check();
        // Back to a neutral state.
        g_Game->m_InTransit = false;
        g_Game->m_CinemaBarTop->setVisible(false);
        // Refused cases leave their screen open and others start a scene change, so the menus are
        // removed and the change is left to finish before the next arrange.
        m_manager->RemoveAllMenus();
        settle();
        step();
    }
}

TEST_F(Input, EscapeOnATypingTextShowsItThenTurnsThePage) {
    toGame();
    open("dialog");
    auto* dialog = dynamic_cast<c_TypingScreen*>(m_manager->GetTopScene());
    ASSERT_NE(dialog, nullptr);
    // No frame runs between the key and the checks: the key event itself shows the text. The
    // second Escape finds it completed and turns the page, and the screen stays open throughout.
    key(KeyCode::Escape);
    EXPECT_TRUE(dialog->m_Shown);
    EXPECT_EQ(dialog->m_PageTurns, 0);
    key(KeyCode::Escape);
    EXPECT_EQ(dialog->m_PageTurns, 1);
    EXPECT_EQ(m_manager->m_MenuCount, 1);
}

// The same setup on a device without a keyboard: SetUp copies this profile's answer into the boot
// scene's m_HasKeyboard.
class PhoneInput : public Input {
protected:
    vx::DeviceProfile profile() const override {
        vx::DeviceProfile p;
        p.keyboard = false;
        return p;
    }
};

TEST_F(PhoneInput, EscapeOnTheTitleHandsTheBackKeyToTheJavaSide) {
    m_manager->SwitchTo("introscreen");
    settle();
    // With a keyboard this same key on the title ends the director. Without one the game must keep
    // running and pass the key on, which the "java" journal records.
    key(KeyCode::Escape);
    EXPECT_FALSE(vx::Director::getInstance()->hasEnded());
    EXPECT_TRUE(vx::Journal::get("java").contains("PressBack"));
}

}  // namespace
