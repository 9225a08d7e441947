// The layout reader: what each element builds, where it is placed on screens of several sizes and
// interface scales, the compact layout, and what malformed files and elements do.
#include "UiFixture.h"

#include "core/c_DataFile.h"

namespace uitest {
namespace {

class LayoutTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The 64x32 size is part of later expectations: a full-width button on a 1000-wide window
        // is scaled by 1000/64, and a tiled strip steps by 64.
        AddFrame("img.png", 64, 32);
        AddFrame("panel.png", 200, 100, 0, 64);
        AddFrame("stencil.png", 300, 200, 0, 200);
        AddFrame("fnt_dummy.png", 4, 4, 500, 500);
    }
};

struct Placement {
    // Window size and interface scale. The scale multiplies the offsets written in the element,
    // not the window size.
    int w, h, scale;
    const char* element;
    float x, y;      // top-down position in the parent
    // Only a centred axis gets 0.5. Otherwise x anchors at 0 and y at 1, the top left, even when
    // the offset is counted from the right or bottom edge.
    float ax, ay;    // anchor
};

// Offsets are scaled first, then counted inward from the right and bottom edges, or added to the
// middle. At scale 2 in a 1280-wide window, posx 100 from the right gives 1280 - 200 = 1080, and
// posx 10 from the centre gives 640 + 20 = 660. The values "middle" and "" place an element as
// "center" does.
TEST_F(LayoutTest, WidgetsArePlacedFromTheirReferenceEdges) {
    const Placement cases[] = {
        // buttons: left/right/centre x, top/bottom/centre y, scaled by the interface scale
        {1280, 720, 2, R"(<button name="w" resource="img" posx="100" posy="10" posxrelative="right" posyrelative="top"/>)",
         1080, 20, 0, 1},
        {1280, 720, 1, R"(<button name="w" resource="img" posx="15" posy="30" posxrelative="left" posyrelative="bottom"/>)",
         15, 690, 0, 1},
        {1280, 720, 2, R"(<button name="w" resource="img" posx="10" posy="-20" posxrelative="center" posyrelative="center"/>)",
         660, 320, 0.5f, 0.5f},
        {800, 480, 1, R"(<button name="w" resource="img" posx="0" posy="0" posxrelative="middle" posyrelative=""/>)",
         400, 240, 0.5f, 0.5f},
        {3840, 2160, 4, R"(<button name="w" resource="img" posx="50" posy="50" posxrelative="right" posyrelative="bottom"/>)",
         3640, 1960, 0, 1},
        // texts: x/y attributes; the anchor's y stays at the top edge for top and bottom
        {1280, 720, 1, R"(<text name="w" label="k" font="font_small" x="0" y="50" posxrelative="left" posyrelative="bottom" align="left"/>)",
         0, 670, 0, 1},
        {1920, 1080, 2, R"(<text name="w" label="k" font="font_small" x="-30" y="40" posxrelative="center" posyrelative="top" align="center"/>)",
         900, 80, 0.5f, 1},
        {1920, 1080, 2, R"(<text name="w" label="k" font="font_small" x="5" y="5" posxrelative="right" posyrelative="center" align="right"/>)",
         1910, 550, 0, 0.5f},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.element);
        SetScreen(c.w, c.h, c.scale);
        // Layout takes texts as a separate argument, so the tag that opens the row decides where
        // it goes.
        auto screen = BuildScreen(std::string(c.element).find("<text") == 0 ? Layout("", c.element) : Layout(c.element));
        vx::Node* n = screen->FindButton("w");
        if (!n) n = screen->FindLabel("w");
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->getPosition().x, c.x);
        // The expected y counts down from the top, which is what getPositionY gives here. The
        // clipper test reads getPosition().y for children, where down is negative.
        EXPECT_FLOAT_EQ(n->getPositionY(), c.y);
        EXPECT_FLOAT_EQ(n->getAnchorPoint().x, c.ax);
        EXPECT_FLOAT_EQ(n->getAnchorPoint().y, c.ay);
        EXPECT_FLOAT_EQ(n->getScaleX(), static_cast<float>(c.scale));
    }
}

TEST_F(LayoutTest, ClippersUseTheVisibleSizeAndChildrenCountFromTheClipper) {
    // Both sides are odd so that whole-number halving shows: 1281 / 2 is 640 and 721 / 2 is 360,
    // where float halves would put the clipper half a unit further along.
    SetScreen(1281, 721, 2);
    auto screen = BuildScreen(Layout(
        R"(<clipper name="list" resource="stencil" posx="10" posy="-5" SizeX="300" SizeY="200" posxrelative="center" posyrelative="center"/>
           <button name="row" resource="img" posx="12" posy="40" posxrelative="left" posyrelative="top" parent="list" action="a"/>)",
        R"(<text name="row_text" label="k" font="font_small" x="3" y="7" posxrelative="left" posyrelative="top" align="left" parent="list"/>)"));
    c_ClippingNode* clip = screen->FindClipping("list");
    ASSERT_NE(clip, nullptr);
    // Integer halves of the visible size, then the scaled offset.
    EXPECT_FLOAT_EQ(clip->getPosition().x, 640 + 20);
    EXPECT_FLOAT_EQ(clip->getPositionY(), 360 - 10);
    EXPECT_FLOAT_EQ(clip->getScale(), 2);
    // The clip size is kept already scaled: 300 * 2 and 400 = 200 * 2.
    EXPECT_FLOAT_EQ(clip->m_SizeX, 600);
    EXPECT_FLOAT_EQ(clip->m_SizeY, 400);
    EXPECT_FLOAT_EQ(clip->getStencil()->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(clip->getStencil()->getAnchorPoint().y, 0.5f);

    // Inside: scale 1, positions from the clipper's origin (a clipper has no size of its own).
    c_InterfaceTouch* row = screen->FindTouch("row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getParent(), clip);
    // The clipper already carries scale 2, so a child scaled again would appear four times as
    // large. Its offsets 12 and 40 stay unscaled for the same reason.
    EXPECT_FLOAT_EQ(row->getScale(), 1);
    EXPECT_FLOAT_EQ(row->getPosition().x, 12);
    EXPECT_FLOAT_EQ(row->getPosition().y, -40);
    EXPECT_EQ(row->m_Clipper, clip);
    // The button also keeps the clipper's place in the window. Here x is 640 + 20, while y is
    // turned to count from the bottom: 350 from the top becomes 721 - 350 = 371.
    EXPECT_EQ(row->m_ClipOffsetX, 660);
    EXPECT_EQ(row->m_ClipOffsetY, 721 - 350);
    c_InterfaceLabel* text = screen->FindLabel("row_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getParent(), clip);
    EXPECT_FLOAT_EQ(text->getPosition().y, -7);
}

// In the compact layout, fixed sizes replace those in the file but are still multiplied by the
// scale: at scale 2 the backpack clipper is 724 wide, not 1000. Two clippers are picked by name,
// and the one called "other" by its resource.
TEST_F(LayoutTest, CompactLayoutFixesThreeClipperSizes) {
    const char* clippers =
        R"(<clipper name="backpack_clipper" resource="stencil" SizeX="500" SizeY="500" posxrelative="left" posyrelative="top"/>
           <clipper name="other" resource="creation_clipper" SizeX="500" SizeY="500" posxrelative="left" posyrelative="top"/>
           <clipper name="bottom_clipper" resource="stencil" SizeX="500" SizeY="500" posxrelative="left" posyrelative="top"/>)";
    AddFrame("creation_clipper.png", 10, 10, 400, 0);
    // The window size divided by the scale decides: 1000x600 at scale 2 counts as 500x300 and is
    // compact, while 2000x1200 at scale 2 counts as 1000x600 and is not. One short side is enough,
    // as the last two rows show with 959 wide and 529 high.
    struct Case {
        int w, h, s;
        bool compact;
    } cases[] = {{1000, 600, 2, true}, {2000, 1200, 2, false}, {1280, 720, 1, false}, {959, 720, 1, true},
                 {1280, 529, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Set before building, because the clipper sizes checked below are worked out from this
        // window and scale during the build.
        SetScreen(c.w, c.h, c.s);
        EXPECT_EQ(c_Interface::IsCompactLayout(), c.compact);
        auto screen = BuildScreen(Layout(clippers));
        const float s = static_cast<float>(c.s);
        EXPECT_FLOAT_EQ(screen->FindClipping("backpack_clipper")->m_SizeX, (c.compact ? 362 : 500) * s);
        EXPECT_FLOAT_EQ(screen->FindClipping("backpack_clipper")->m_SizeY, (c.compact ? 359 : 500) * s);
        EXPECT_FLOAT_EQ(screen->FindClipping("other")->m_SizeY, (c.compact ? 332 : 500) * s);
        EXPECT_FLOAT_EQ(screen->FindClipping("bottom_clipper")->m_SizeY, (c.compact ? 70 : 500) * s);
    }
}

TEST_F(LayoutTest, ButtonAttributes) {
    SetScreen(1000, 600, 1);
    auto screen = BuildScreen(Layout(
        R"(<button name="plain" resource="img" posxrelative="left" posyrelative="top"/>
           <button name="faded" resource="img" transparent="30" posxrelative="left" posyrelative="top"/>
           <button name="wide" resource="img" fullwidth="false" fullheight="" posxrelative="left" posyrelative="top"/>
           <button name="strip" resource="img" posx="5" fullwidthtiled="" posxrelative="left" posyrelative="top" action="go" Parameter1="7" Parameter2="-3" ParameterSring="next" Tooltip="tip"/>
           <button name="scroll" resource="img" allowscroll="true" posxrelative="left" posyrelative="top"/>
           <button name="noscroll" resource="img" allowscroll="True" posxrelative="left" posyrelative="top"/>
           <button name="digits" resource="img" posx="12abc" posy="x9" posxrelative="left" posyrelative="top"/>)"));
    EXPECT_EQ(screen->FindButton("plain")->getOpacity(), 255);
    EXPECT_EQ(screen->FindTouch("plain")->HasAction(), false);
    // The attribute is a percentage taken off full opacity: 255 * 0.7 is 178.5, cut down to 178.
    EXPECT_EQ(screen->FindButton("faded")->getOpacity(), 178);  // 0.7
    // For fullwidth and fullheight presence counts, not the value: "false" and "" both stretch the
    // image, here from 64x32 to the whole 1000x600 window.
    EXPECT_FLOAT_EQ(screen->FindButton("wide")->getScaleX(), 1000.0f / 64);
    EXPECT_FLOAT_EQ(screen->FindButton("wide")->getScaleY(), 600.0f / 32);
    // Here the value does count, and so does its case: "true" turns scrolling on, "True" does not.
    EXPECT_TRUE(screen->FindTouch("scroll")->allowscroll);
    EXPECT_FALSE(screen->FindTouch("noscroll")->allowscroll);
    // Numbers are read from their leading digits, so "12abc" gives 12 and "x9", which has none,
    // gives 0.
    EXPECT_FLOAT_EQ(screen->FindButton("digits")->getPosition().x, 12);
    EXPECT_FLOAT_EQ(screen->FindButton("digits")->getPositionY(), 0);

    // A tiled strip: copies every 64 points across the 1000-point width, all under one name.
    std::vector<c_InterfaceTouch*> strip;
    for (c_InterfaceTouch* b : screen->m_Buttons)
        if (b->getName() == "strip") strip.push_back(b);
    // 1000 / 64 is 15 whole steps, and one more copy covers the 40 points left over. The last copy
    // starts at 5 + 15 * 64 = 965. This is an ASSERT because strip[0] is read further down.
    ASSERT_EQ(strip.size(), 16u);
    for (size_t k = 0; k < strip.size(); ++k) {
        EXPECT_FLOAT_EQ(strip[k]->getPosition().x, 5 + 64.0f * static_cast<float>(k));
        // The action and its parameters are repeated on each copy, so the strip answers alike
        // wherever it is touched.
        EXPECT_EQ(strip[k]->action, "go");
        EXPECT_EQ(strip[k]->Parameter1, 7);
        EXPECT_EQ(strip[k]->Parameter2, -3);
        EXPECT_EQ(strip[k]->ParameterSring, "next");
        EXPECT_EQ(strip[k]->Tooltip, "tip");
    }
    EXPECT_EQ(screen->FindTouch("strip"), strip[0]);

    // At scale 2 the step is the image width divided by the scale.
    SetScreen(1000, 600, 2);
    auto scaled = BuildScreen(Layout(R"(<button name="strip" resource="img" fullwidthtiled="" posxrelative="left" posyrelative="top"/>)"));
    // The step is 64 / 2 = 32, so 1000 / 32 gives 31 whole steps and one more copy makes 32.
    EXPECT_EQ(scaled->m_Buttons.size(), 1000u / 32 + 1);
}

TEST_F(LayoutTest, TextAttributes) {
    // The catalogue is filled by hand and must be in place before BuildScreen, since the labels
    // take their text from it while they are built.
    g_Localization = new c_Localization();
    g_Localization->m_Texts.emplace("hello", "Hello there");
    auto screen = BuildScreen(Layout(
        R"(<text name="a" label="hello" font="font_small" width="300" colorR="10" colorG="20" colorB="30" colorA="200" posxrelative="left" posyrelative="top" align="right"/>)",
        R"(<foo name="b" label="missing" font="font_small" posxrelative="left" posyrelative="top" align="sideways"/>
           <text name="tip" label="hello" font="font_small" tooltip="" posxrelative="left" posyrelative="top" align="center"/>)"));
    c_InterfaceLabel* a = screen->FindLabel("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getString(), "Hello there");
    EXPECT_EQ(a->getColor(), vx::Color3B(10, 20, 30));
    EXPECT_EQ(a->getOpacity(), 200);
    EXPECT_FLOAT_EQ(a->getWidth(), 300);
    EXPECT_EQ(a->getHorizontalAlignment(), vx::TextHAlignment::Right);
    EXPECT_EQ(a->getVerticalAlignment(), vx::TextVAlignment::Top);
    EXPECT_EQ(a->m_FontName, "font_small");
    EXPECT_TRUE(a->isVisible());
    // Any child of the texts section is a label; colorA absent leaves it transparent.
    c_InterfaceLabel* b = screen->FindLabel("b");
    ASSERT_NE(b, nullptr);
    // A key with no text shows a single space, neither the key itself nor an empty string.
    EXPECT_EQ(b->getString(), " ");
    EXPECT_EQ(b->getOpacity(), 0);
    // An align word the reader doesn't know falls back to left.
    EXPECT_EQ(b->getHorizontalAlignment(), vx::TextHAlignment::Left);
    // The tooltip attribute is empty, yet having it is enough to hide the label at first.
    EXPECT_FALSE(screen->FindLabel("tip")->isVisible());
}

// The leading other element is passed over to reach the first root, and the second buttons section
// and second root are ignored. An unknown element name drops the entry in the buttons section,
// whereas the texts section accepts a name such as foo.
TEST_F(LayoutTest, OnlyTheFirstSectionsAndKnownElementsAreRead) {
    auto screen = BuildScreen(
        R"(<other/><root>
             <buttons><button name="one" resource="img" posxrelative="left" posyrelative="top"/>
                      <widget name="odd" resource="img" posxrelative="left" posyrelative="top"/><!-- a comment -->
             </buttons>
             <buttons><button name="two" resource="img" posxrelative="left" posyrelative="top"/></buttons>
           </root><root><buttons><button name="three" resource="img" posxrelative="left" posyrelative="top"/></buttons></root>)");
    EXPECT_NE(screen->FindButton("one"), nullptr);
    EXPECT_EQ(screen->FindButton("odd"), nullptr);
    EXPECT_EQ(screen->FindButton("two"), nullptr);
    EXPECT_EQ(screen->FindButton("three"), nullptr);
    // The count also shows that the widget element was not registered without a findable name.
    EXPECT_EQ(screen->m_Buttons.size(), 1u);
}

TEST_F(LayoutTest, ElementsMissingWhatTheyNeedAreSkippedAndReported) {
    // Each row leaves out something an element needs or names a parent that doesn't exist. The two
    // rows with no name can't be found by "x" in any case, so for them the report count is the
    // telling check.
    const char* bad[] = {
        R"(<button resource="img" posxrelative="left" posyrelative="top"/>)",
        R"(<button name="x" posxrelative="left" posyrelative="top"/>)",
        R"(<button name="x" resource="img" posyrelative="top"/>)",
        R"(<button name="x" resource="img" posxrelative="left"/>)",
        R"(<button name="x" resource="img" posxrelative="left" posyrelative="top" parent="nowhere"/>)",
        R"(<text name="x" font="font_small" posxrelative="left" posyrelative="top" align="left"/>)",
        R"(<text name="x" label="k" posxrelative="left" posyrelative="top" align="left"/>)",
        R"(<text name="x" label="k" font="font_small" posxrelative="left" posyrelative="top"/>)",
        R"(<text name="x" label="k" font="font_small" posxrelative="left" posyrelative="top" align="left" parent="nowhere"/>)",
        R"(<clipper name="x" posxrelative="left" posyrelative="top"/>)",
        R"(<clipper resource="stencil" posxrelative="left" posyrelative="top"/>)",
    };
    for (const char* element : bad) {
        SCOPED_TRACE(element);
        // Cleared for each row, so that the count of 1 below belongs to this element alone.
        vx::Journal::get("stats").clear();
        auto screen = BuildScreen(Layout(std::string(element) +
                                         R"(<button name="after" resource="img" posxrelative="left" posyrelative="top"/>)"));
        EXPECT_EQ(screen->FindButton("x"), nullptr);
        EXPECT_EQ(screen->FindLabel("x"), nullptr);
        EXPECT_EQ(screen->FindClipping("x"), nullptr);
        EXPECT_NE(screen->FindButton("after"), nullptr);  // the rest of the file is still read
        // Exactly one report: the bad element is not dropped silently, and the good button after
        // it adds nothing.
        EXPECT_EQ(StatCount("BadLayout"), 1u);
    }
}

TEST_F(LayoutTest, MalformedFilesGiveAnEmptyScreenOfTheWindowSize) {
    // Nested far past what the stack could take, hidden from a count of the markup.
    std::string deep = "<root>";
    // Each piece opens an element that is never closed, because its "/>" sits inside the quoted
    // attribute value. Counting "/>" as closing tags would find the depth balanced, while the real
    // depth reaches 200001 with the root.
    for (int i = 0; i < 200000; ++i) deep += "<a b=\"/>\">";
    // The last case holds a zero byte between its tags. The explicit length 14 (6 + 1 + 7) keeps
    // it; without that the string would end after "<root>" and repeat the third case.
    const std::string cases[] = {"", "not xml at all", "<root>", "<root><buttons><button name=\"x",
                                 "<root><buttons></root>", "<root/>", "<other><buttons/></other>", deep,
                                 std::string("<root>\0</root>", 14)};
    SetScreen(800, 480, 1);
    for (const std::string& text : cases) {
        // Cut to 40 characters because the deep case is about two million long and would flood a
        // failure message.
        SCOPED_TRACE(text.substr(0, 40));
        auto screen = BuildScreen(text);
        EXPECT_TRUE(screen->m_Buttons.empty());
        EXPECT_TRUE(screen->m_Labels.empty());
        // The screen takes its size from the window even when nothing could be read from the file.
        EXPECT_FLOAT_EQ(screen->getContentSize().width, 800);
        EXPECT_FLOAT_EQ(screen->getContentSize().height, 480);
    }
}

TEST_F(LayoutTest, SoundsAreRegisteredInFileOrderAndTheFirstRegistrationWins) {
    g_Resources = new c_Resources();
    // Registered before the build, so the sound of the same name in the layout comes second and
    // must not replace the path.
    g_Resources->LoadResource("known", "first.wav", false);
    auto screen = BuildScreen(Layout("", "",
        R"(<sound name="known" path="second.wav"/>
           <whatever name="quiet" path="q.wav" NoCache="false"/>
           <sound name="cached" path="c.wav"/>
           <sound name="nopath"/>)"));
    EXPECT_EQ(g_Resources->FindResourceByName("known")->m_Path, "first.wav");
    ASSERT_NE(g_Resources->FindResourceByName("quiet"), nullptr);
    EXPECT_FALSE(g_Resources->FindResourceByName("quiet")->m_KeepCached);  // presence counts
    EXPECT_TRUE(g_Resources->FindResourceByName("cached")->m_KeepCached);
    EXPECT_EQ(g_Resources->FindResourceByName("nopath"), nullptr);
    // The one report is for "nopath". The repeated "known" and the element called whatever pass
    // without one.
    EXPECT_EQ(StatCount("BadLayout"), 1u);
}

TEST_F(LayoutTest, InitReadsTheScreensOwnFileAndItsPackedForm) {
    // The screen's name is the file name, so create("fromfile", 0, 0) has to find this file by
    // itself.
    WriteFile("tolm_scenes/fromfile.data",
              Layout(R"(<button name="f" resource="img" posxrelative="left" posyrelative="top"/>)"));
    vx::RefPtr<c_Menu> menu(c_Menu::create("fromfile", 0, 0));
    ASSERT_TRUE(menu);
    EXPECT_NE(menu->FindButton("f"), nullptr);
    EXPECT_EQ(menu->m_Page, 0);
    EXPECT_EQ(menu->m_SelectedItem, 1);
    // The packed form is read when it is the one shipped.
    const std::string packedText = Layout(R"(<button name="p" resource="img" posxrelative="left" posyrelative="top"/>)");
    std::vector<uint8_t> packed = c_DataFile::Pack(packedText.data(), packedText.size(), 77);
    // Only the .datac file is written for this name, so the button found below can only have come
    // from unpacking it. Building the string from both iterators keeps any zero bytes in the
    // packed data.
    WriteFile("tolm_scenes/packed.datac", std::string(packed.begin(), packed.end()));
    vx::RefPtr<c_Menu> fromPacked(c_Menu::create("packed", 0, 0));
    EXPECT_NE(fromPacked->FindButton("p"), nullptr);
    // A screen without a file is built all the same, empty.
    vx::RefPtr<c_Menu> none(c_Menu::create("nofile", 0, 0));
    // The pointer is checked before m_Buttons is read through it; a missing file must still give a
    // menu, not null.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->m_Buttons.empty());
}

// The order matters here: a widget is first taken out of its parent, then unregistered by name.
// Lookup by name and the m_Buttons list are checked separately because they can differ after a
// removal.
TEST_F(LayoutTest, DuplicateNamesFindTheFirstAndRemovalUnregistersTheName) {
    auto screen = BuildScreen(Layout(
        R"(<button name="twin" resource="img" posx="1" posxrelative="left" posyrelative="top"/>
           <button name="twin" resource="img" posx="2" posxrelative="left" posyrelative="top"/>)",
        R"(<text name="t" label="k" font="font_small" posxrelative="left" posyrelative="top" align="left"/>)"));
    ASSERT_EQ(screen->m_Buttons.size(), 2u);
    c_InterfaceTouch* first = screen->m_Buttons[0];
    c_InterfaceTouch* second = screen->m_Buttons[1];
    EXPECT_EQ(screen->FindButton("twin"), first);
    first->removeFromParent();
    screen->RemoveButton("twin");
    // The second twin is not promoted: its name is gone from the lookup although the button itself
    // stays in m_Buttons.
    EXPECT_EQ(screen->FindButton("twin"), nullptr);
    ASSERT_EQ(screen->m_Buttons.size(), 1u);
    EXPECT_EQ(screen->m_Buttons[0], second);
    // Removing a name that was never registered must do nothing.
    screen->RemoveButton("nothing");
    screen->FindLabel("t")->removeFromParent();
    screen->RemoveLabel("t");
    EXPECT_EQ(screen->FindLabel("t"), nullptr);
    EXPECT_TRUE(screen->m_Labels.empty());
}

TEST_F(LayoutTest, RoundStencilForTheSmallRoundButton) {
    // The frame's name matters: a clipper using small_button1 gets a drawn shape as its stencil,
    // as the type name below shows.
    AddFrame("small_button1.png", 80, 80, 300, 300);
    auto screen = BuildScreen(Layout(
        R"(<clipper name="round" resource="small_button1" SizeX="80" SizeY="80" posxrelative="left" posyrelative="top"/>)"));
    c_ClippingNode* clip = screen->FindClipping("round");
    ASSERT_NE(clip, nullptr);
    vx::Node* stencil = clip->getStencil();
    ASSERT_NE(stencil, nullptr);
    EXPECT_STREQ(stencil->typeName(), "DrawNode");
    // The shape is centred in the 80x80 area: half of 80 to the right, and half of 80 down, which
    // is negative y.
    EXPECT_FLOAT_EQ(stencil->getPosition().x, 40);
    EXPECT_FLOAT_EQ(stencil->getPosition().y, -40);
}

}  // namespace
}  // namespace uitest
