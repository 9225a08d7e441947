// The settings: the toggles and what they store, the scrolling list, the hidden service commands,
// the cloud restore they start (checked before it is queued, its listener gone with the screen),
// quitting (saved first); the movement choice's sliders and acceptance; the language list.
#include <cstring>

#include "FrontEndFixture.h"
#include "base/Log.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "online/c_Cloud.h"
#include "save/c_CloudPayload.h"
#include "screens/settings/c_MainSettings.h"
#include "screens/settings/c_MenuLanguage.h"
#include "screens/settings/c_MovementSelection.h"

namespace {

// Writes one widget of a layout. A button is placed with posx and posy, while any other kind is
// written as a text with x, y and a label equal to its name. Without an action the attribute is
// left out altogether.
std::string at(const char* kind, const char* name, int x, int y, const char* action = nullptr) {
    std::string w = std::string("<") + kind + " name=\"" + name + "\" ";
    if (std::strcmp(kind, "button") == 0)
        w += "resource=\"button\" posx=\"" + std::to_string(x) + "\" posy=\"" + std::to_string(y) + "\"";
    else
        w += "label=\"" + std::string(name) + "\" font=\"font_small\" align=\"left\" width=\"100\" x=\"" +
             std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"";
    if (action) w += " action=\"" + std::string(action) + "\"";
    return w + " posxrelative=\"left\" posyrelative=\"top\"/>";
}

// The places matter to the tests: they tap 20 points right of and below a button's position, so
// the sound button at 100, 100 is hit at 120, 120. Moving a button here means moving its taps too.
std::string settingsLayout() {
    return "<root><buttons>" + at("button", "menusound", 100, 100, "ToggleSound") +
           at("button", "menumusic", 100, 200, "ToggleMusic") + at("button", "menuzoomed", 100, 300, "ToggleZoom") +
           at("button", "menureset", 100, 400, "TryReset") + at("button", "menuprivacy", 100, 500) +
           at("button", "quit", 600, 100, "Exit") + "</buttons><texts>" + at("text", "menu_zoom_text", 300, 300) +
           at("text", "menu_reset", 300, 400) + at("text", "menu_privacy", 300, 500) + "</texts></root>";
}

// The save as the file holds it.
std::unique_ptr<c_UserData> saved() {
    // Loads into a fresh object and leaves g_UserData alone, so a check on the result shows what
    // was written, not what is merely in memory.
    auto back = std::make_unique<c_UserData>();
    back->Init();
    back->LoadUserData();
    return back;
}

class Settings : public fe::Fixture {
protected:
    Settings() : fe::Fixture("mainsettings", settingsLayout()) {}
    c_MainSettings* open() { return fe::Fixture::open<c_MainSettings>(); }
    // A frame runs between press and release and another after it, so the screen sees the finger
    // down first and has handled the tap when this returns.
    void tap(float x, float y) {
        down(0, x, y);
        step();
        up(0, x, y);
        step();
    }
    // Types the text and calls the delegate directly, as if the return key had been pressed. The
    // result is true for any text; whether the command was known has to be read from RunCommand or
    // from its effects.
    static bool command(c_MainSettings* s, const char* text) {
        s->m_EditBox->setText(text);
        s->m_EditBoxDelegate->editBoxReturn(s->m_EditBox);
        return true;
    }
};

TEST_F(Settings, EachToggleShowsAndSavesWhatItStores) {
    struct s_Case {
        const char* what;
        float x, y;
        const char* button;
        // A pointer to the member lets one loop read and write the same flag both in the live data
        // and in the save read back.
        bool c_UserData::*flag;
    };
    const s_Case cases[] = {{"sound", 120, 120, "menusound", &c_UserData::SoundOn},
                            {"music", 120, 220, "menumusic", &c_UserData::MusicOn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool from : {true, false}) {
            // The flag is set before the screen opens, since the first check is on the picture the
            // toggle has on opening. Starting from both values shows that a tap turns the flag
            // round rather than just setting it.
            g_UserData->*c.flag = from;
            c_MainSettings* s = open();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->FindButton(c.button)->m_ImageName, from ? "toggle_on" : "toggle_off");
            tap(c.x, c.y);
            EXPECT_EQ(g_UserData->*c.flag, !from);
            EXPECT_EQ(s->FindButton(c.button)->m_ImageName, from ? "toggle_off" : "toggle_on");
            // The raw pointer is needed because unique_ptr has no ->* operator. The temporary save
            // lives until the end of the statement, long enough for the comparison.
            EXPECT_EQ(saved().get()->*c.flag, !from);
        }
    }
    // The close view is stored at once and rebuilds the game with the other tile size.
    g_UserData->ZoomLevel = 0;
    c_MainSettings* s = open();
    EXPECT_EQ(s->FindButton("menuzoomed")->m_ImageName, "toggle_off");
    tap(120, 320);
    EXPECT_EQ(g_UserData->ZoomLevel, 1);
    EXPECT_EQ(saved()->ZoomLevel, 1);
    // (The reload waits for the game scene; the settings close at once.)
    EXPECT_EQ(m_manager->Find("mainsettings"), nullptr);
}

TEST_F(Settings, TheNewGameEntryNeedsACharacter) {
    for (int sexe : {0, 1, 2}) {
        SCOPED_TRACE(sexe);
        // Sexe 0 stands for a save without a character, so the entry and its label are hidden
        // together; both other values show them.
        g_UserData->Sexe = sexe;
        c_MainSettings* s = open();
        EXPECT_EQ(s->FindButton("menureset")->isVisible(), sexe != 0);
        EXPECT_EQ(s->FindLabel("menu_reset")->isVisible(), sexe != 0);
    }
}

TEST_F(Settings, TheListMovesWithTheFingerBetweenItsStartAndThreeHundredEightyPointsUp) {
    struct s_Case {
        const char* what;
        int from, delta, to;
    };
    // The upper limit is applied to the result, the lower one to the offset before the move. From
    // -30, 100 down stops at 0. From -300, 200 up gives -500, as -300 had not yet reached the end;
    // from -380 or beyond, any further move up settles at -380.
    const s_Case cases[] = {
        {"up a little", 0, -100, -100},         {"down at the start stays", 0, 50, 0},
        {"down past the start stops there", -30, 100, 0}, {"a fling past the end overshoots for a frame", -300, -200, -500},
        {"at the end, further up stays", -380, -10, -380}, {"a fling's overshoot comes back", -390, -5, -380},
        {"down from the end", -380, 80, -300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c_MainSettings* s = open();
        c_Sprite* privacy = s->FindButton("menuprivacy");
        c_InterfaceLabel* label = s->FindLabel("menu_privacy");
        // The places are read before the offset is planted, because writing m_ScrollOffset by hand
        // moves no widget. Button and label must then move by what the offset really changed: from
        // -30 to 0 they go 30 points, not the 100 asked for.
        const float y0 = privacy->getPositionY(), l0 = label->getPositionY();
        s->m_ScrollOffset = c.from;
        s->InitiateScroll(c.delta);
        EXPECT_EQ(s->m_ScrollOffset, c.to);
        EXPECT_FLOAT_EQ(privacy->getPositionY() - y0, static_cast<float>(c.to - c.from));
        EXPECT_FLOAT_EQ(label->getPositionY() - l0, static_cast<float>(c.to - c.from));
    }
}

TEST_F(Settings, TheServiceCommandsAreExactAndCaseSensitive) {
    c_MainSettings* s = open();
    ASSERT_NE(s->m_EditBox, nullptr);
    // The box must have room for the longest command: the one typed at the end of this test has 14
    // characters.
    EXPECT_EQ(s->m_EditBox->getMaxLength(), 15);
    struct s_Case {
        const char* text;
        bool known, cheat;
    };
    const s_Case cases[] = {{"7vumplax", true, true},   {"7vumplayz", true, false}, {"7VUMPLAX", false, false},
                            {"7vumplax ", false, false}, {"", false, false},         {"7vumpla", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so that cheat mode switched on by one command cannot pass for the
        // effect of the next.
        g_Game->m_CheatMode = false;
        // Tried directly first, for the answer, and then through the edit box, for what typing it
        // does.
        EXPECT_EQ(c_MainSettings::RunCommand(c.text, s), c.known);
        command(s, c.text);
        EXPECT_EQ(g_Game->m_CheatMode, c.cheat);
        // A wrong command keeps the text in the box.
        if (!c.known) {
            EXPECT_EQ(s->m_EditBox->getText(), c.text);
        }
    }
    // The texts are settings: another text takes the command's place, and an empty one turns it off.
    const s_ServiceCommands defaults = g_ServiceCommands;
    // The commands are global, so the copy taken above is put back further down; otherwise later
    // tests would run with these texts.
    g_ServiceCommands.m_CheatOn = "lantern42";
    g_ServiceCommands.m_CheatOff.clear();
    g_Game->m_CheatMode = false;
    EXPECT_FALSE(c_MainSettings::RunCommand("7vumplax", s));
    // An empty text equals the emptied m_CheatOff setting, yet it must not count as that command.
    EXPECT_FALSE(c_MainSettings::RunCommand("", s));
    EXPECT_TRUE(c_MainSettings::RunCommand("lantern42", s));
    EXPECT_TRUE(g_Game->m_CheatMode);
    g_ServiceCommands = defaults;

    // Both ids get a value first. Reading them back cleared from the file shows that the command
    // also saved what it reset.
    g_UserData->SetNetworkPlayerID(12345);
    g_UserData->SetUniqueAccountID("0123456789abcdef0123456789abcdef");
    command(s, "quobilantefyrz");
    const auto back = saved();
    EXPECT_EQ(back->NetorkPlayerID, 0u);
    EXPECT_EQ(back->AccountID, "00000000000000000000000000000000");
}

TEST_F(Settings, TheStatisticsDumpSendsFourListsEachUnderItsOwnNameAndWhole) {
    c_MainSettings* s = open();
    for (int id = 0; id < 200; ++id) g_UserData->m_BigData.m_NbGathered[id] = -1;  // 65535 read unsigned
    // One known entry in each of two lists, at index 3 and index 1, lets the checks below see that
    // entries keep their order and that each list comes from its own data.
    g_UserData->m_BigData.m_MonsterKilled[3] = 7;
    g_UserData->m_BigData.m_QuestCompleted[1] = 1;
    // Empties the journal so that the lines read below come from this command alone.
    vx::Journal::clearAll();
    command(s, "pvkomarl");
    const std::vector<std::string> sent = vx::Journal::get("stats").lines();
    std::vector<std::string> names;
    // Each line starts with the name of its list, and the first space ends that name.
    for (const auto& line : sent) names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"NbGathered", "NbCrafted", "NbKilled", "QuestCompleted"}));
    // An ASSERT, because the checks below index into the lines and would read past the end if one
    // were missing.
    ASSERT_EQ(sent.size(), 4u);
    // 200 entries of "_65535": longer than a 1,000-byte buffer holds, sent whole.
    EXPECT_EQ(sent[0].size(), std::strlen("NbGathered ") + 200 * 6);
    // Index 3 is the fourth number after the name, hence three zeros before the 7. The quest list
    // is written as T and F instead of numbers.
    EXPECT_EQ(sent[2].substr(0, std::strlen("NbKilled _0_0_0_7_0")), "NbKilled _0_0_0_7_0");
    EXPECT_EQ(sent[3].substr(0, std::strlen("QuestCompleted _F_T_F")), "QuestCompleted _F_T_F");
}

// The receiver the cloud service had before the restore command, which took its place.
class Previous : public CloudListener {
public:
    // Only the answers for a finished save and a finished load are counted; the others are there
    // because the interface asks for them.
    void ChangePending() override {}
    void NoChangePending() override {}
    void LoginSuccessful() override {}
    void LoginUnsuccessful() override {}
    void SaveSuccessful() override { ++saves; }
    void SaveUnsuccessful(const char*) override {}
    void LoadSuccessful(const char*, int) override { ++loads; }
    void LoadUnsuccessful(const char*) override {}
    int saves = 0, loads = 0;
};

TEST_F(Settings, TheRestoreListenerLeavesTheCloudServiceBeforeItIsFreed) {
    Previous previous;
    // Set before the screen opens, so that the command has a receiver to displace.
    c_Cloud::SetListener(&previous);
    c_MainSettings* s = open();
    command(s, "gimbafoxletu");
    ASSERT_NE(s->m_CloudListener, nullptr);
    EXPECT_EQ(c_Cloud::m_pListener, s->m_CloudListener.get());
    // A second restore replaces the listener; the service follows.
    command(s, "gimbafoxletu");
    EXPECT_EQ(c_Cloud::m_pListener, s->m_CloudListener.get());
    // The menus go away during the next step, and the listener with its screen, so the checks have
    // to wait for that frame.
    m_manager->RemoveAllMenus();
    step();
    EXPECT_EQ(m_manager->Find("mainsettings"), nullptr);
    // The service no longer points at the freed listener: a late answer is dropped.
    EXPECT_EQ(c_Cloud::m_pListener, nullptr);
    // An answer that arrives now must reach nobody. The count of 0 also shows that the earlier
    // receiver was not put back.
    c_Cloud::jniCloudSaveSuccessful({});
    EXPECT_EQ(previous.saves, 0);
}

TEST_F(Settings, ADownloadedSaveIsCheckedBeforeItIsQueuedAndAFailureIsShown) {
    // Goes into the save file so that the last check of this test can tell that a failed restore
    // left the local game alone.
    g_UserData->Sexe = 2;
    g_UserData->SaveUserData();
    int length = 0;
    // The generated text is an array the caller has to free, which the unique_ptr does; its length
    // comes back through the argument.
    std::unique_ptr<char[]> good(g_UserData->GenerateXML(length));
    std::string bad(good.get(), length);
    // A look no sheet has: the save reads, but holds a value out of range.
    const size_t body = bad.find(" Body=\"");
    ASSERT_NE(body, std::string::npos);
    // The searched text is seven characters long, so body + 7 is where the value starts. The
    // replaced part runs up to and including the closing quote, whatever the length of the old
    // value.
    bad.replace(body, bad.find('"', body + 7) - body + 1, " Body=\"77\"");
    auto blob = [](const std::string& xml) {
        return c_CloudPayload::Pack(xml.c_str(), xml.size(), g_UserData->m_BigData, 1234);
    };
    struct s_Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool queued;
        const char* shown;  // the popup asked for, or "" for none
    };
    std::vector<uint8_t> corrupt = blob(std::string(good.get(), length));
    // Half of a good backup keeps a believable start but lacks the rest, so it must be refused and
    // the popup asked for.
    corrupt.resize(corrupt.size() / 2);
    const s_Case cases[] = {
        {"a good backup", blob(std::string(good.get(), length)), true, ""},
        {"a backup whose save holds a bad value", blob(bad), false, "popuprestorefailed"},
        {"a cut backup", corrupt, false, "popuprestorefailed"},
        {"an empty slot", {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c_MainSettings* s = open();
        command(s, "gimbafoxletu");
        // Cleared after the command and before the answer, so that a request seen below can only
        // come from the answer.
        m_manager->m_ResetRequested = false;
        // Plays the part of the cloud service by calling the listener the command has just
        // installed. The empty slot arrives as length 0, and its pointer may be null.
        c_Cloud::m_pListener->LoadSuccessful(reinterpret_cast<const char*>(c.bytes.data()),
                                              static_cast<int>(c.bytes.size()));
        EXPECT_EQ(m_manager->m_ResetRequested, c.queued);
        EXPECT_EQ(m_manager->m_PendingCloudXML != nullptr, c.queued);
        EXPECT_EQ(m_manager->m_PopRequested, c.queued);
        // The name counts only while a menu is requested; without a request it may still be the
        // one from an earlier case.
        EXPECT_EQ(m_manager->m_MenuRequested ? m_manager->m_MenuName : std::string(), c.shown);
        // No reset runs here to take the queued save, so the test frees it itself, with delete[]
        // as it is an array. The flags are cleared as well, or the next case would open its screen
        // with a reset or a popup pending.
        delete[] m_manager->m_PendingCloudXML;
        m_manager->m_PendingCloudXML = nullptr;
        m_manager->m_PendingCloudData.reset();
        m_manager->m_ResetRequested = false;
        m_manager->m_PopRequested = false;
        m_manager->m_MenuRequested = false;
    }
    // A failed download is shown too; the local game stays.
    c_MainSettings* s = open();
    command(s, "gimbafoxletu");
    c_Cloud::m_pListener->LoadUnsuccessful("no network");
    EXPECT_EQ(m_manager->m_MenuName, "popuprestorefailed");
    EXPECT_FALSE(m_manager->m_ResetRequested);
    EXPECT_EQ(saved()->Sexe, 2);
}

TEST_F(Settings, QuittingSavesFirst) {
    c_MainSettings* s = open();
    ASSERT_NE(s, nullptr);
    // Changed in memory only; finding 3 in the file afterwards shows that the exit button saved
    // before ending.
    g_UserData->Body = 3;
    tap(620, 120);
    EXPECT_TRUE(vx::Director::getInstance()->hasEnded());
    EXPECT_EQ(saved()->Body, 3);
}

// ---- The movement choice ----

std::string movementLayout() {
    // The two choices can be clicked, and the four others are the knobs, which start at x = 0 so
    // that a place on a track can only come from the code under test.
    return "<root><buttons>" + at("button", "joystick", 100, 100) + at("button", "movementpad", 300, 100) +
           at("button", "joystickLeft", 0, 300) + at("button", "joystickRight", 0, 400) + at("button", "ScaleLeft", 0, 500) +
           at("button", "ScaleRight", 0, 600) + "</buttons><texts/></root>";
}

class Movement : public fe::Fixture {
protected:
    Movement() : fe::Fixture("movementselection", movementLayout()) {}
};

TEST_F(Movement, TheSlidersStoreWhereTheKnobsStand) {
    auto* s = open<c_MovementSelection>();
    ASSERT_NE(s, nullptr);
    // 1280 wide, scale 1: the left track starts at 405, the right one at 705; each is 170 long.
    struct s_Case {
        int right, x;
        double stored;
        float knob;
    };
    // On the left the stored value is (x - 405) / 170, so 490 gives 85 / 170 = 0.5. The right
    // track runs the other way: 705 stores 1, 875 stores 0. A finger outside a track is held at
    // its nearer end, for the value and the knob alike.
    const s_Case cases[] = {{0, 100, 0.0, 405},  {0, 405, 0.0, 405},  {0, 490, 0.5, 490}, {0, 575, 1.0, 575},
                            {0, 900, 1.0, 575},  {1, 100, 1.0, 705},  {1, 705, 1.0, 705}, {1, 790, 0.5, 790},
                            {1, 875, 0.0, 875},  {1, 1200, 0.0, 875}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.right ? "right " : "left ") << c.x);
        s->AdjustScale(c.right, c.x);
        EXPECT_NEAR(c.right ? g_UserData->RightButtonPosition : g_UserData->LeftButtonPosition, c.stored, 1e-6);
        EXPECT_FLOAT_EQ(s->FindButton(c.right ? "joystickRight" : "joystickLeft")->getPositionX(), c.knob);
    }
}

TEST_F(Movement, TheChoiceIsSavedAndAcceptingEndsTheFirstLaunch) {
    auto* s = open<c_MovementSelection>();
    g_UserData->FirstLaunch = 0;
    s->MenuItemClick(0);
    EXPECT_FALSE(saved()->Use360Movement);
    // The choice is saved by the click itself, but the pictures are checked one frame later.
    step();
    EXPECT_NEAR(s->FindButton("movementpad")->GetOpacity(), 1.0f, 0.01f);
    EXPECT_NEAR(s->FindButton("joystick")->GetOpacity(), 0.3f, 0.01f);
    s->MenuItemClick(1);
    EXPECT_TRUE(saved()->Use360Movement);
    // Moves the left knob to the middle, so the save read after accepting shows that the slider's
    // value went with it.
    s->AdjustScale(0, 490);
    c_MovementSelection::AcceptMovementSystem();
    step();
    EXPECT_EQ(m_manager->Find("movementselection"), nullptr);
    const auto back = saved();
    EXPECT_EQ(back->FirstLaunch, 1);
    EXPECT_NEAR(back->LeftButtonPosition, 0.5, 1e-6);
    // A later acceptance leaves a first launch past 1 as it is.
    g_UserData->FirstLaunch = 4;
    // The screen has already closed here: the method is static and must work from the saved data
    // alone.
    c_MovementSelection::AcceptMovementSystem();
    EXPECT_EQ(saved()->FirstLaunch, 4);
}

// ---- The language choice ----

TEST(LanguageList, TheDevicesLanguageLeadsThenEnglishThenTheRest) {
    struct s_Case {
        int device;
        std::vector<int> first;
    };
    const s_Case cases[] = {
        {0, {0, -1, 2, 5, 11}},       // English: English, French, Spanish, Portuguese (a blank place)
        {4, {4, 0, 2, 5, 11, 7, 15}}, // German: German, English, French, Spanish, Portuguese, Russian, Turkish
        {2, {2, 0, 5, 11, 7, 4}},     // French is not listed twice
        {6, {-1, 0, 2, 5, 11}},       // a language without texts: English leads
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // The start of the list is compared entry by entry after the size check, which keeps the
        // iterator range valid.
        const std::vector<int> list = c_MenuLanguage::ListFor(c.device);
        ASSERT_GE(list.size(), c.first.size());
        EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + static_cast<long>(c.first.size())), c.first);
        int shown = 0;
        // Only codes with a name are counted, so blank places such as -1 do not add to the 14.
        // Leading with the device's language must neither lose a language nor list one twice.
        for (int code : list) shown += c_MenuLanguage::NameKey(code) != nullptr;
        EXPECT_EQ(shown, 14);
    }
}

std::string languageLayout() {
    // Seven rows, 50 apart, with a button and a text at the same place in each. The temporary
    // names live until the call to at has copied them.
    std::string w = "<root><buttons>";
    for (int r = 0; r < 7; ++r)
        w += at("button", ("menutextitem" + std::to_string(r)).c_str(), 300, 100 + 50 * r, "MenuItemClick");
    w += "</buttons><texts>";
    for (int r = 0; r < 7; ++r) w += at("text", ("language_item" + std::to_string(r)).c_str(), 300, 100 + 50 * r);
    return w + "</texts></root>";
}

class Language : public fe::Fixture {
protected:
    Language() : fe::Fixture("languageselection", languageLayout()) {}
};

TEST_F(Language, AcceptingWithoutATouchTakesTheFirstLanguageAndReturnsToTheTitle) {
    auto* s = open<c_MenuLanguage>();
    ASSERT_NE(s, nullptr);
    // The desktop's language is English: a blank row, then English.
    EXPECT_FALSE(s->FindButton("menutextitem0")->isVisible());
    EXPECT_TRUE(s->FindLabel("language_item1")->isVisible());
    EXPECT_EQ(s->m_SelectedCode, 0);
    // Put in memory so that finding 0 in the file can only be the work of Accept.
    g_UserData->Language = 2;
    s->Accept();
    EXPECT_EQ(saved()->Language, 0);
    EXPECT_TRUE(m_manager->m_CloseAllRequested);
    EXPECT_EQ(m_manager->m_MenuName, "mainmenu");
}

TEST_F(Language, AChosenRowIsTheLanguageStored) {
    auto* s = open<c_MenuLanguage>();
    s->MenuItemClick(3);
    EXPECT_EQ(s->FindButton("menutextitem3")->m_ImageName, "menuitemsextrasmall_selector");
    EXPECT_EQ(s->FindButton("menutextitem1")->m_ImageName, "menuitemsextrasmall");
    const int code = s->m_SelectedCode;
    // Row 3 must give entry 3 of the list for device language 0, which is 5 in the table of the
    // list test above.
    EXPECT_EQ(code, c_MenuLanguage::ListFor(0)[3]);
    s->Accept();
    // Read from the file, since Accept has to store the choice and not just keep it in memory.
    EXPECT_EQ(saved()->Language, code);
}

}  // namespace
