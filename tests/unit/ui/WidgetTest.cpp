// Buttons and labels: the hit test in and out of clippers, tooltips, the text entry box, the
// labels' top-down positions and their choice of font by language.
#include "UiFixture.h"

#include "input/EditBox.h"

namespace uitest {
namespace {

// The button tests work over one known picture, a 50 by 40 frame that buttons name as "btn", so
// the rectangles they expect can be worked out by hand. Widgets come either straight from create
// or from layout text through BuildFromText, and are then driven by direct calls: HitTest with a
// point, update after a pointer state is put in g_Input, or the edit box's delegate. Widget
// positions are given top-down while hit points count up from the bottom of the 720-point screen,
// so y values flip between the two.
class WidgetTest : public UiFixture {
protected:
    void SetUp() override {
        // The base has to run first: it empties the frame cache and makes m_Texture, which
        // AddFrame cuts the picture from.
        UiFixture::SetUp();
        AddFrame("btn.png", 50, 40);
    }
};

// A screen that remembers the end of text entry.
class EntryScreen : public c_Interface {
public:
    using c_Interface::c_Interface;
    // Keeps a bare pointer to the label, so a test can check both that the call came and which
    // label it was for.
    void TextInputEnded(c_InterfaceLabel* label) override { ended = label; }
    c_InterfaceLabel* ended = nullptr;
};

// A button hangs from its top-left corner. Its top-down y of 480 becomes 720 - 480 = 240 for the
// top edge, and the 40-point picture puts the bottom edge at 200. Both edges belong to the button,
// so (150, 240) hits while one point further, at x 151 or y 241, misses.
TEST_F(WidgetTest, HitTestOutsideAnyClipperUsesTheBoundingBoxInclusively) {
    vx::RefPtr<c_Interface> screen(vx::makeAuto<c_Interface>("s"));
    // The button's y is flipped against its parent's height, so the screen needs its size before
    // the button is positioned.
    screen->setContentSize({1280, 720});
    vx::RefPtr<c_InterfaceTouch> b(c_InterfaceTouch::create("b", "go", 0, 0, nullptr, nullptr, screen.get(), "btn",
                                                            1, true, false));
    screen->addChild(b.get());
    b->setPosition(100, 720 - 240);  // bounding box (100, 200) .. (150, 240), y up
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{150, 240, true}, {100, 200, true}, {125, 220, true}, {151, 240, false}, {150, 241, false},
                 {99, 220, false}, {125, 199, false}, {-5, -5, false}};
    for (const auto& c : cases) EXPECT_EQ(b->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

// Two areas must both hold the point. The button's box is multiplied by the interface scale and
// moved by the clipper's offsets: x 300 + 0 * 2 to 300 + 50 * 2, y 500 - 40 * 2 to 500. The window
// is centred on the clipper's position and is not scaled: 300 plus or minus 80, 220 plus or minus
// 30.
TEST_F(WidgetTest, HitTestInsideAClipperIsScaledAndLimitedToItsWindow) {
    SetScreen(1280, 720, 2);
    vx::RefPtr<c_Interface> screen(vx::makeAuto<c_Interface>("s"));
    screen->setContentSize({1280, 720});
    auto* clip = vx::makeAuto<c_ClippingNode>();
    screen->addChild(clip);
    clip->setPosition(300, 220);  // offsets: x 300, bottom-based y 720 - 220 = 500
    clip->m_SizeX = 160;          // window x 220 .. 380
    clip->m_SizeY = 60;           // window top-down y 190 .. 250
    vx::RefPtr<c_InterfaceTouch> b(c_InterfaceTouch::create("row", "go", 0, 0, nullptr, nullptr, screen.get(), "btn",
                                                            1, true, false));
    clip->addChild(b.get());
    b->setPosition(0, 0);  // bounding box in the clipper (0, -40, 50, 40)
    // The offsets are the clipper's own place, with y already turned to count from the bottom.
    b->SetClipper(clip, 300, 500);
    // Screen rectangle x 300..400, y 420..500 (y up); window x 220..380, top-down y 190..250.
    EXPECT_TRUE(b->HitTest(350, 480));   // top-down 240
    EXPECT_FALSE(b->HitTest(350, 450));  // in the rectangle, below the window (top-down 270)
    EXPECT_FALSE(b->HitTest(390, 480));  // in the rectangle, right of the window
    EXPECT_FALSE(b->HitTest(299, 480));

    // A clipper at x 0 and at the screen's bottom has zero offsets: it is still a clipper.
    auto* low = vx::makeAuto<c_ClippingNode>();
    screen->addChild(low);
    low->setPosition(0, 720);
    low->m_SizeX = 300;  // window x -150 .. 150
    low->m_SizeY = 200;  // window top-down y 620 .. 820
    vx::RefPtr<c_InterfaceTouch> c(c_InterfaceTouch::create("low", "go", 0, 0, nullptr, nullptr, screen.get(), "btn",
                                                            1, true, false));
    // The button joins the clipper before it is positioned, because its y is flipped against the
    // clipper's height, here 0: 0 - (-50) = 50 is the top of the box.
    low->addChild(c.get());
    c->setPosition(10, -50);  // box in the clipper (10, 10, 50, 40); on screen x 20..120, y 20..100
    // Offsets of 0 must not be read as "no clipper", which would fall back to the unscaled box.
    // The next two points tell the cases apart: (100, 90) is in the box only after doubling, (55,
    // 10) only before it.
    c->SetClipper(low, 0, 0);
    EXPECT_TRUE(c->HitTest(100, 90));    // only inside the scaled box
    EXPECT_FALSE(c->HitTest(55, 10));    // only inside the unscaled box
    low->m_SizeX = 100;                  // window x -50 .. 50
    EXPECT_FALSE(c->HitTest(100, 90));   // outside the window
    EXPECT_TRUE(c->HitTest(40, 50));
}

// The pointer has to be both down and over the button on the frame being updated. The steps go
// through hovering, pressing, holding, sliding off while still down, sliding back and releasing;
// the fourth and fifth show that the tooltip follows the pointer and is not fixed by where the
// press began.
TEST_F(WidgetTest, TooltipShowsOnlyWhilePointerZeroIsDownOnTheButton) {
    g_Input = new c_Input();
    auto screen = BuildScreen(Layout(
        R"(<button name="info" resource="btn" posx="100" posy="100" posxrelative="left" posyrelative="top" Tooltip="tip"/>
           <button name="tip_tooltip" resource="btn" posx="300" posy="100" posxrelative="left" posyrelative="top"/>)",
        R"(<text name="tip" label="k" font="font_small" posxrelative="left" posyrelative="top" align="left" tooltip=""/>)"));
    screen->SetActive(true);
    c_InterfaceLabel* tip = screen->FindLabel("tip");
    c_Sprite* background = screen->FindButton("tip_tooltip");
    // Hidden by hand, so that the third and fifth steps' visibility can come only from the update
    // that shows the label. The button named after the label with "_tooltip" added has to appear
    // and vanish together with it.
    background->setVisible(false);
    ASSERT_FALSE(tip->isVisible());
    // The button covers 100 to 150 across and 100 to 140 from the top, so 120 from the top is
    // inside; the input holds y from the bottom, hence 720 - 120 = 600.
    const int onX = 120, onY = 720 - 120;  // inside "info" (y up)
    struct Step {
        bool down;
        int x, y;
        bool shown;
    } steps[] = {{false, onX, onY, false}, {true, onX, onY, true}, {true, onX, onY, true},
                 {true, 900, 300, false},  {true, onX, onY, true}, {false, onX, onY, false}};
    for (const Step& s : steps) {
        // Index 0 is the pointer the tooltip follows. update reads these values afresh, so they
        // must be set before it runs.
        g_Input->m_Down[0] = s.down;
        g_Input->m_CurrentX[0] = s.x;
        g_Input->m_CurrentY[0] = s.y;
        screen->update(1.0f / 60);
        EXPECT_EQ(tip->isVisible(), s.shown);
        EXPECT_EQ(background->isVisible(), s.shown);
    }
}

TEST_F(WidgetTest, EditBoxFillsItsLinkedLabelAndTellsTheScreen) {
    SetScreen(1280, 720, 2);
    vx::RefPtr<EntryScreen> screen(vx::makeAuto<EntryScreen>("entry"));
    std::string xml = Layout(
        R"(<button name="field" resource="btn" posxrelative="left" posyrelative="top" action="WriteText" Parameter1="3" Parameter2="2" ParameterSring="typed"/>)",
        R"(<text name="typed" label="k" font="font_small" posxrelative="left" posyrelative="top" align="left"/>)");
    // BuildFromText takes a writable pointer and no length, so the text is copied into a buffer of
    // its own that ends in a zero.
    std::vector<char> buf(xml.begin(), xml.end());
    buf.push_back('\0');
    screen->BuildFromText(buf.data());
    c_InterfaceTouch* field = screen->FindTouch("field");
    ASSERT_NE(field, nullptr);
    vx::EditBox* box = field->m_EditBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), field);
    // The box leaves 8 points free on each side of the 50 by 40 picture and sits at its centre,
    // (25, 20). The interface scale of 2 does not enter into these sizes, which are in the
    // button's own coordinates.
    EXPECT_FLOAT_EQ(box->getContentSize().width, 50 - 16);
    EXPECT_FLOAT_EQ(box->getContentSize().height, 40 - 16);
    EXPECT_FLOAT_EQ(box->getPosition().x, 25);
    EXPECT_FLOAT_EQ(box->getPosition().y, 20);
    EXPECT_FLOAT_EQ(box->getFontSize(), 60);
    // Parameter1 and Parameter2 of the layout arrive here as the input flag and the input mode.
    EXPECT_EQ(box->getInputFlag(), 3);
    EXPECT_EQ(box->getInputMode(), 2);
    EXPECT_EQ(box->getReturnType(), 1);
    EXPECT_EQ(box->getDelegate(), field->m_EditBoxDelegate);

    c_InterfaceLabel* typed = screen->FindLabel("typed");
    // Some text must be there first, or the clearing at the start of editing could not be seen.
    typed->setString("old");
    field->m_EditBoxDelegate->editBoxEditingDidBegin(box);
    EXPECT_EQ(typed->getString(), "");
    // The label takes at most 1,999 characters, however many bytes each one needs.
    auto repeated = [](const std::string& character, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += character;
        return out;
    };
    // The byte lengths are chosen to expose a limit counted in bytes. 1,500 two-byte characters
    // take 3,000 bytes and are still kept whole. In the mixed row the four-byte character is
    // number 1,999 and stays complete, giving 2,002 bytes, and the "b" after it is dropped. That
    // "b" is a separate literal because a hex escape would otherwise swallow it as a further
    // digit.
    const struct {
        const char* what;
        std::string typed, kept;
    } entries[] = {
        {"short ASCII", "abc", "abc"},
        {"ASCII past the limit", repeated("a", 2500), repeated("a", 1999)},
        {"two-byte characters under the limit", repeated("\xC3\xA9", 1500), repeated("\xC3\xA9", 1500)},
        {"two-byte characters past it", repeated("\xC3\xA9", 2500), repeated("\xC3\xA9", 1999)},
        {"three-byte characters past it", repeated("\xE6\x97\xA5", 2100), repeated("\xE6\x97\xA5", 1999)},
        {"four-byte characters past it", repeated("\xF0\x9F\x98\x80", 2000), repeated("\xF0\x9F\x98\x80", 1999)},
        {"mixed, the limit on a four-byte one", repeated("a", 1998) + "\xF0\x9F\x98\x80" "b",
         repeated("a", 1998) + "\xF0\x9F\x98\x80"},
    };
    for (const auto& e : entries) {
        // Cleared for each entry, so that a label remembered from the previous one cannot pass the
        // check.
        screen->ended = nullptr;
        box->setText(e.typed);
        // Plays the user's return key: the delegate copies the box's text into the linked label,
        // cut to the limit, and then reports that label to the screen.
        field->m_EditBoxDelegate->editBoxReturn(box);
        EXPECT_EQ(screen->ended, typed) << e.what;
        EXPECT_TRUE(typed->getString() == e.kept) << e.what << ": kept " << typed->getStringLength()
                                                  << " characters in " << typed->getString().size() << " bytes";
    }

    // Filling: the box's own limit when it has one and is the smaller, in characters too.
    const struct {
        // 0 means the box has no limit of its own, so the label's 1,999 applies, as it does when
        // the box allows 3,000.
        int boxMax;
        std::string text, kept;
    } fills[] = {
        {10, "abcdefghijklmnop", "abcdefghij"},
        {10, repeated("\xE6\x97\xA5", 16), repeated("\xE6\x97\xA5", 10)},
        {0, repeated("\xC3\xA9", 2500), repeated("\xC3\xA9", 1999)},
        {3000, repeated("\xC3\xA9", 2500), repeated("\xC3\xA9", 1999)},
    };
    for (const auto& f : fills) {
        box->setMaxLength(f.boxMax);
        field->FillTextInputText(f.text.c_str());
        EXPECT_TRUE(typed->getString() == f.kept) << "box limit " << f.boxMax << ": kept "
                                                  << typed->getStringLength() << " characters";
        // The box's own text is compared only where its limit is the one that decides.
        if (f.boxMax > 0 && f.boxMax <= 1999) {
            EXPECT_TRUE(box->getText() == f.kept) << "box limit " << f.boxMax;
        }
    }

    // A button without a box ignores filling.
    vx::RefPtr<c_InterfaceTouch> plain(c_InterfaceTouch::create("p", "go", 0, 0, nullptr, nullptr, screen.get(), "btn",
                                                                1, true, false));
    plain->FillTextInputText("x");
    EXPECT_EQ(plain->m_EditBox, nullptr);
}

// HasRealAction and HasAction answer different questions: a null action counts as real although
// there is no action to return. An action of "donothing" is not real, and neither is a button
// named as an interface slot, even with the action "go".
TEST_F(WidgetTest, RealActionsAndButtonTexts) {
    vx::RefPtr<c_InterfaceTouch> none(c_InterfaceTouch::create("a", nullptr, 0, 0, nullptr, nullptr, nullptr, "btn", 1,
                                                               true, false));
    vx::RefPtr<c_InterfaceTouch> nothing(c_InterfaceTouch::create("b", "donothing", 0, 0, nullptr, nullptr, nullptr,
                                                                  "btn", 1, true, false));
    vx::RefPtr<c_InterfaceTouch> slot(c_InterfaceTouch::create("InterfaceSlot_3", "go", 0, 0, nullptr, nullptr, nullptr,
                                                               "btn", 1, true, false));
    vx::RefPtr<c_InterfaceTouch> go(c_InterfaceTouch::create("c", "go", 0, 0, "", nullptr, nullptr, "btn", 1, true,
                                                             false));
    EXPECT_TRUE(none->HasRealAction());
    EXPECT_FALSE(none->HasAction());
    EXPECT_EQ(none->Action(), nullptr);
    EXPECT_FALSE(nothing->HasRealAction());
    EXPECT_FALSE(slot->HasRealAction());
    EXPECT_TRUE(go->HasRealAction());
    EXPECT_TRUE(go->m_HasParameterString);
    EXPECT_FALSE(go->m_HasTooltip);
    EXPECT_EQ(go->getGlobalZOrder(), 3);
}

// Without a parent the label's y is stored unflipped as 30, and getPositionY reads it against a
// height of 0. Attaching to the 500-point node flips it to 500 - 30 = 470, which reads back as 30.
// getPosition gives the engine's y, getPositionY the top-down one.
TEST_F(WidgetTest, LabelsPlaceThemselvesTopDownAtEveryAttach) {
    vx::RefPtr<vx::Node> tall(vx::Node::create()), short_(vx::Node::create());
    tall->setContentSize({100, 500});
    short_->setContentSize({100, 400});
    vx::RefPtr<c_InterfaceLabel> l(c_InterfaceLabel::create("l", false));
    EXPECT_EQ(l->getAnchorPoint().x, 0);
    EXPECT_EQ(l->getAnchorPoint().y, 1);
    l->setPosition(4, 30);
    EXPECT_FLOAT_EQ(l->getPositionY(), -30);  // no parent: height 0
    tall->addChild(l.get());
    EXPECT_FLOAT_EQ(l->getPosition().y, 470);
    EXPECT_FLOAT_EQ(l->getPositionY(), 30);
    l->removeFromParent();
    // Detaching does not undo the flip, so code that moves a label between parents must set its
    // position again.
    short_->addChild(l.get());  // the engine y is taken as a top-down y again
    EXPECT_FLOAT_EQ(l->getPosition().y, 400 - 470);
    l->SetOpacity(1.2f);
    EXPECT_EQ(l->getOpacity(), 255);
    EXPECT_FLOAT_EQ(l->GetOpacity(), 1);
    vx::RefPtr<c_InterfaceLabel> hidden(c_InterfaceLabel::create("h", true));
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(WidgetTest, FontsByLanguageAndName) {
    // The bitmap font files are looked up under the asset root, and the scratch root of the
    // fixture holds none. TearDown puts the earlier root back.
    vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
    struct Case {
        int language;  // -2: no save data (the device language, English here)
        const char* node;
        const char* font;
        const char* bitmap;  // null: the system font
        float spacing, systemSize;
    } cases[] = {
        {0, "l", "font_small", "tolm_fonts/font_small.fnt", -5, 0},
        {2, "l", "letter", "tolm_fonts/letter.fnt", -16, 0},
        {7, "l", "letter", "tolm_fonts/segoe.fnt", -16, 0},
        {14, "l", "letter", "tolm_fonts/segoe.fnt", -16, 0},
        {15, "l", "font_medium", "tolm_fonts/font_medium.fnt", -5, 0},
        {-2, "l", "letter", "tolm_fonts/letter.fnt", -5, 0},
        {9, "l", "font_medium", nullptr, 0, 45},
        {1, "l", "font_extra_extra_small", nullptr, 0, 17},
        {20, "l", "font_smaller", nullptr, 0, 30},
        {8, "l", "font_extra_small", nullptr, 0, 22},
        {0, "language_item3", "font_small", nullptr, 0, 33},
        {0, "language_item7", "font_small", "tolm_fonts/font_small.fnt", -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.font + " " + std::to_string(c.language));
        // MakeUserData overwrites the global pointer, so the previous row's object is deleted
        // first; for -2 the pointer stays null.
        delete g_UserData;
        g_UserData = nullptr;
        if (c.language != -2) MakeUserData(c.language);
        vx::RefPtr<c_InterfaceLabel> l(c_InterfaceLabel::create(c.node, false));
        // A size that no row expects, so a passing system size must have been set by SetFont.
        l->setSystemFontSize(12);
        l->SetFont(c.font);
        EXPECT_EQ(l->m_FontName, c.font);
        if (c.bitmap) {
            EXPECT_FALSE(l->usesSystemFont());
            EXPECT_EQ(l->getBMFontFilePath(), c.bitmap);
            EXPECT_FLOAT_EQ(l->getLineSpacing(), c.spacing);
            // A path alone could name a file that failed to load; the atlas shows that the font is
            // really there.
            ASSERT_NE(l->getFontAtlas(), nullptr);
        } else {
            EXPECT_TRUE(l->usesSystemFont());
            EXPECT_EQ(l->getSystemFontName(), c_InterfaceLabel::kSystemFont);
            EXPECT_FLOAT_EQ(l->getSystemFontSize(), c.systemSize);
        }
    }
}

}  // namespace
}  // namespace uitest
