#include "input/EditBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Director.h"
#include "render/LayerColor.h"
#include "render/Scale9Sprite.h"
#include "text/Label.h"
#include "text/SystemFont.h"
#include "text/Utf8.h"

using namespace vx;

namespace {

using Lines = std::vector<std::string>;

// Writes every call into a shared log, prefixed with the delegate's name.
class Recorder : public EditBoxDelegate {
public:
    Recorder(std::string name, Lines& log) : m_name(std::move(name)), m_log(log) {}
    void editBoxEditingDidBegin(EditBox*) override { note("began"); }
    void editBoxEditingDidEnd(EditBox*) override { note("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { note("changed " + text); }
    void editBoxReturn(EditBox* box) override {
        note("return " + box->getText());
        if (onReturn) onReturn(box);
    }
    void editBoxEditingDidEndWithAction(EditBox*, EndAction a) override {
        note("endAction " + std::to_string(static_cast<int>(a)));
    }
    std::function<void(EditBox*)> onReturn;

private:
    void note(const std::string& s) { m_log.push_back(m_name + ":" + s); }
    std::string m_name;
    Lines& m_log;
};

// The window is 200 x 100; the helpers take view coordinates (y up) and hand the dispatcher window
// coordinates as a backend would. The box "A" is 100 x 40 centred at (100, 50): x 50..150, y 30..70.
class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->setFrameSize(200, 100);
        scene = Scene::create();
        d->runWithScene(scene);
        box = makeBox(scene, {100, 50}, recA);
        // Something under the box that takes every touch the box lets through.
        below = EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](Touch*, Event*) {
            log.push_back("below:began");
            return true;
        };
        disp().addEventListenerWithFixedPriority(below, 1);
    }
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
        SystemFont::clearCache();
    }

    EditBox* makeBox(Node* parent, Vec2 pos, Recorder& rec) {
        EditBox* b = EditBox::create({100, 40}, Scale9Sprite::create());
        b->setPosition(pos);
        b->setDelegate(&rec);
        parent->addChild(b);
        return b;
    }

    EventDispatcher& disp() { return d->eventDispatcher(); }
    void tap(float x, float y) {
        disp().touchBegan(0, x, 100 - y, 1);
        disp().touchEnded(0, x, 100 - y, 0);
    }
    void type(const std::string& s) { disp().textInput(s); }
    Lines take() { return std::exchange(log, {}); }
    std::string shown(const EditBox* b) const { return b->textLabel()->getString(); }

    Director* d = nullptr;
    Scene* scene = nullptr;
    EditBox* box = nullptr;
    EventListenerTouchOneByOne* below = nullptr;
    Lines log;
    Recorder recA{"A", log};
    Recorder recB{"B", log};
};

TEST_F(EditBoxTest, TapInsideStartsEditingAndKeepsTheTouch) {
    EXPECT_FALSE(disp().wantsTextInput());
    tap(55, 65);  // near a corner, still inside
    EXPECT_EQ(take(), Lines{"A:began"});
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(disp().wantsTextInput());
    EXPECT_EQ(box->describe(), "\"\" editing");

    // Taps inside while editing are still the box's and begin nothing again.
    tap(100, 50);
    EXPECT_EQ(take(), Lines{});
    EXPECT_TRUE(box->isEditing());
}

TEST_F(EditBoxTest, PressInsideReleasedOutsideDoesNotStartEditing) {
    disp().touchBegan(0, 100, 50, 1);
    disp().touchMoved(0, 180, 50, 1);
    disp().touchEnded(0, 180, 50, 0);
    EXPECT_EQ(take(), Lines{});
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(disp().wantsTextInput());
}

TEST_F(EditBoxTest, TypingAndBackspaceWorkInCodePoints) {
    tap(100, 50);
    take();
    type("aé");
    type("中");
    disp().textBackspace();
    disp().textBackspace();
    type("\xF0\x9F\x98\x80");  // four bytes, one code point
    disp().textBackspace();
    disp().textBackspace();
    disp().textBackspace();  // nothing left: no change, no call
    EXPECT_EQ(take(), (Lines{"A:changed aé", "A:changed aé中", "A:changed aé", "A:changed a", "A:changed a😀",
                             "A:changed a", "A:changed "}));
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(shown(box), "");
}

TEST_F(EditBoxTest, MaxLengthCountsCodePointsAndCutsWhatDoesNotFit) {
    box->setMaxLength(3);
    tap(100, 50);
    take();
    type("é中");
    type("abc");  // one more fits
    type("x");    // full: nothing changes
    EXPECT_EQ(take(), (Lines{"A:changed é中", "A:changed é中a"}));
    EXPECT_EQ(box->getText(), "é中a");
    disp().textBackspace();
    type("zz");
    EXPECT_EQ(box->getText(), "é中z");

    // Text from code keeps to the limit too, and a lower limit cuts what is there.
    box->setText("123456");
    EXPECT_EQ(box->getText(), "123");
    box->setMaxLength(2);
    EXPECT_EQ(box->getText(), "12");
    box->setMaxLength(0);
    box->setText("123456");
    EXPECT_EQ(box->getText(), "123456");
}

TEST_F(EditBoxTest, ModesAndFlagsFilterWhatIsTyped) {
    struct Case {
        const char* name;
        EditBox::InputMode mode;
        EditBox::InputFlag flag;
        std::vector<std::string> typed;
        std::string expect;
    };
    using M = EditBox::InputMode;
    using F = EditBox::InputFlag;
    const Case cases[] = {
        {"numeric refuses letters", M::Numeric, F::Sensitive, {"a1", "b", "2-3.", "٤"}, "123"},
        {"decimal takes one point", M::Decimal, F::Sensitive, {"1.2", ".3", "x"}, "1.23"},
        {"phone keypad", M::PhoneNumber, F::Sensitive, {"+1 (555) 0-9", "#*x"}, "+1 (555) 0-9#*"},
        {"all capitals, ASCII only", M::Any, F::InitialCapsAllCharacters, {"ab", "é z"}, "ABé Z"},
        {"one line: no breaks or controls", M::SingleLine, F::Sensitive, {"a\nb", "\tc\r", "\x7f"}, "abc"},
        {"invalid UTF-8 is replaced", M::Any, F::Sensitive, {"a\xff", "b"}, "a\xEF\xBF\xBD" "b"},
        {"any mode takes everything else", M::Any, F::InitialCapsSentence, {"a@b.c", " 中"}, "a@b.c 中"},
    };
    for (const auto& c : cases) {
        box->setText("");
        box->setInputMode(static_cast<int>(c.mode));
        box->setInputFlag(static_cast<int>(c.flag));
        box->openKeyboard();
        for (const auto& s : c.typed) type(s);
        EXPECT_EQ(box->getText(), c.expect) << c.name;
        box->closeKeyboard();
    }
}

TEST_F(EditBoxTest, PasswordShowsDotsAndDescribesAsStars) {
    box->setInputFlag(static_cast<int>(EditBox::InputFlag::Password));
    box->openKeyboard();
    type("pw中");
    EXPECT_EQ(box->getText(), "pw中");
    EXPECT_EQ(shown(box), "\u2022\u2022\u2022");
    EXPECT_EQ(box->describe(), "\"***\" editing");
    // Another flag shows the text again.
    box->setInputFlag(static_cast<int>(EditBox::InputFlag::Sensitive));
    EXPECT_EQ(shown(box), "pw中");
    box->closeKeyboard();
    EXPECT_EQ(box->describe(), "\"pw中\"");
}

TEST_F(EditBoxTest, ReturnCallsReturnThenEndsAndGivesTheFocusBack) {
    tap(100, 50);
    type("hi");
    take();
    disp().textReturn();
    EXPECT_EQ(take(), (Lines{"A:return hi", "A:end", "A:endAction 3"}));
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(disp().wantsTextInput());
    type("x");
    disp().textReturn();
    EXPECT_EQ(box->getText(), "hi");
    EXPECT_EQ(take(), Lines{});
}

TEST_F(EditBoxTest, TouchOutsideEndsEditingAndGoesOnBelow) {
    tap(10, 10);  // not editing: the touch simply passes
    EXPECT_EQ(take(), Lines{"below:began"});

    tap(100, 50);
    EXPECT_EQ(take(), Lines{"A:began"});  // swallowed: nothing below sees it
    tap(10, 10);
    EXPECT_EQ(take(), (Lines{"A:end", "A:endAction 0", "below:began"}));
    EXPECT_FALSE(disp().wantsTextInput());
}

TEST_F(EditBoxTest, HiddenBoxOrParentTakesNoTouch) {
    Node* panel = Node::create();
    scene->addChild(panel);
    EditBox* inner = makeBox(panel, {100, 50}, recB);
    struct Case {
        const char* name;
        Node* hide;
    };
    const Case cases[] = {{"box hidden", inner}, {"parent hidden", panel}};
    box->setVisible(false);
    for (const auto& c : cases) {
        c.hide->setVisible(false);
        tap(100, 50);
        EXPECT_EQ(take(), Lines{"below:began"}) << c.name;
        EXPECT_FALSE(inner->isEditing()) << c.name;
        c.hide->setVisible(true);
    }
    tap(100, 50);
    EXPECT_EQ(take(), Lines{"B:began"});
}

TEST_F(EditBoxTest, HitTestUsesTheWorldTransform) {
    // Halved by its parent: the box covers x 75..125, y 40..60 of the world.
    Node* panel = Node::create();
    panel->setScale(0.5f);
    panel->setPosition(50, 25);
    scene->addChild(panel);
    box->removeFromParent();
    EditBox* halved = makeBox(panel, {100, 50}, recB);
    tap(70, 50);
    tap(100, 65);
    EXPECT_EQ(take(), (Lines{"below:began", "below:began"}));
    tap(124, 59);
    EXPECT_EQ(take(), Lines{"B:began"});
    EXPECT_TRUE(halved->isEditing());
}

TEST_F(EditBoxTest, FocusingASecondBoxEndsTheFirst) {
    EditBox* b = makeBox(scene, {100, 10}, recB);  // y -10..30, below A
    tap(100, 50);
    type("a");
    take();
    tap(100, 15);
    EXPECT_EQ(take(), (Lines{"A:end", "A:endAction 0", "B:began"}));
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(b->isEditing());
    type("b");
    EXPECT_EQ(box->getText(), "a");
    EXPECT_EQ(b->getText(), "b");

    // From code the same way.
    box->openKeyboard();
    EXPECT_EQ(take(), (Lines{"B:changed b", "B:end", "B:endAction 0", "A:began"}));
    box->closeKeyboard();
    EXPECT_EQ(take(), (Lines{"A:end", "A:endAction 0"}));
    EXPECT_FALSE(disp().wantsTextInput());
}

// A panel that owns the delegate of its box and deletes it first, as widgets do: the box leaves
// the scene after its delegate is gone.
class Panel : public Node {
public:
    Panel(Lines& log) : rec(new Recorder("P", log)) {}
    ~Panel() override { delete rec; }
    Recorder* rec;
};

TEST_F(EditBoxTest, LeavingTheSceneWhileEditingGivesTheFocusBackQuietly) {
    // Removed from its parent.
    box->openKeyboard();
    take();
    box->retain();
    box->removeFromParent();
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(disp().wantsTextInput());
    box->openKeyboard();  // out of the scene: no editing
    EXPECT_FALSE(box->isEditing());
    box->release();
    AutoreleasePool::instance().drain();
    type("x");
    EXPECT_EQ(take(), Lines{});

    // Deleted with a parent whose destructor frees the delegate first.
    auto* panel = makeAuto<Panel>(log);
    scene->addChild(panel);
    EditBox* inner = EditBox::create({100, 40});
    inner->setDelegate(panel->rec);
    panel->addChild(inner);
    inner->openKeyboard();
    EXPECT_EQ(take(), Lines{"P:began"});
    panel->removeFromParent();
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(disp().wantsTextInput());
    type("x");
    disp().textReturn();
    EXPECT_EQ(take(), Lines{});

    // Taken out of the scene by its own return callback.
    EditBox* b = makeBox(scene, {100, 50}, recB);
    recB.onReturn = [](EditBox* self) { self->removeFromParent(); };
    b->openKeyboard();
    disp().textReturn();
    EXPECT_EQ(take(), (Lines{"B:began", "B:return "}));
    EXPECT_FALSE(disp().wantsTextInput());
}

TEST_F(EditBoxTest, DeletedOutrightWhileEditingLeavesNoTarget) {
    // An owner may delete a box that is still in the tree: it never leaves the scene then, and
    // only its destructor can give the focus back.
    box->openKeyboard();
    take();
    delete box;
    box = nullptr;
    EXPECT_FALSE(disp().wantsTextInput());
    type("x");
    disp().textBackspace();
    disp().textReturn();
    tap(100, 50);
    EXPECT_EQ(take(), (Lines{"below:began"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EditBoxTest, SetTextDoesNotCallTheDelegateAndKeepsOneLine) {
    box->openKeyboard();
    take();
    box->setText("two\nlines");
    EXPECT_EQ(box->getText(), "twolines");
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(box->describe(), "\"twolines\" editing");
    box->setText("say \"hi\"");
    EXPECT_EQ(box->describe(), "\"say \\\"hi\\\"\" editing");
}

TEST_F(EditBoxTest, PartsFollowTheBoxSizeColourAndGlobalZ) {
    box->setGlobalZOrder(3);
    box->setColor({255, 209, 130});
    box->setContentSize({60, 20});
    d->drawScene();
    Node* bg = box->getBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(60, 20));
    EXPECT_EQ(bg->getGlobalZOrder(), 3);
    EXPECT_EQ(box->textLabel()->getGlobalZOrder(), 3);
    EXPECT_EQ(box->textLabel()->getDisplayedColor(), Color3B(255, 209, 130));
    EXPECT_EQ(bg->getChildrenCount(), 0u);
    EXPECT_EQ(box->getChildren().front(), bg);  // drawn first

    // An empty nine-slice draws nothing; without text the box draws nothing either.
    EXPECT_EQ(d->lastDrawList().commands.size(), 0u);
}

TEST_F(EditBoxTest, PlaceholderShowsGreyWhileEmptyAndTheFontAlphaAppliesToTheText) {
    box->setPlaceHolder("name");
    box->setFontColor(Color4B(255, 0, 0, 0));
    EXPECT_EQ(shown(box), "name");
    EXPECT_EQ(box->textLabel()->getTextColor(), Color4B(166, 166, 166, 255));
    box->openKeyboard();
    type("x");
    EXPECT_EQ(shown(box), "x");
    EXPECT_EQ(box->textLabel()->getTextColor(), Color4B(255, 0, 0, 0));
    disp().textBackspace();
    EXPECT_EQ(shown(box), "name");
    box->setFontColor(Color3B(51, 27, 0));
    type("y");
    EXPECT_EQ(box->textLabel()->getTextColor(), Color4B(51, 27, 0, 255));
}

TEST_F(EditBoxTest, LongTextScrollsToItsEndAndThePlaceholderKeepsItsStart) {
    box->setFontSize(20);
    if (!static_cast<SystemFont*>(box->textLabel()->getFontAtlas())->hasFaces())
        GTEST_SKIP() << "no system font face installed";
    const float room = 100 - 2 * 4;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    box->setPlaceHolder(text);
    std::string head = shown(box);
    EXPECT_FALSE(head.empty());
    EXPECT_LT(head.size(), text.size());
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << head;
    EXPECT_LE(box->textLabel()->getContentSize().width, room);

    box->setText(text);
    std::string tail = shown(box);
    EXPECT_FALSE(tail.empty());
    EXPECT_LT(tail.size(), text.size());
    EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0) << tail;
    EXPECT_LE(box->textLabel()->getContentSize().width, room);
    // As much as fits: one character more would not.
    Label* probe = Label::createWithSystemFont(text.substr(text.size() - tail.size() - 1), "sans-serif", 20);
    EXPECT_GT(probe->getContentSize().width, room);

    // A wider box shows everything.
    box->setContentSize({2000, 40});
    EXPECT_EQ(shown(box), text);
}

}  // namespace

TEST_F(EditBoxTest, TheCaretBlinksAfterTheTextWhileEditing) {
    const LayerColor* caret = box->caret();
    ASSERT_NE(caret, nullptr);
    d->mainLoop(1.0f / 60);
    EXPECT_FALSE(caret->isVisible());  // not editing

    // The first frame drawn after the box opens shows the caret; time counts from there.
    box->openKeyboard();
    d->mainLoop(0.3f);
    EXPECT_TRUE(caret->isVisible());
    const float start = caret->getPositionX();
    EXPECT_FLOAT_EQ(start, 4);  // at the box's margin while empty
    d->mainLoop(0.3f);
    EXPECT_TRUE(caret->isVisible());  // 0.3 s
    d->mainLoop(0.3f);
    EXPECT_FALSE(caret->isVisible());  // 0.6 s: off
    d->mainLoop(0.5f);
    EXPECT_TRUE(caret->isVisible());  // 1.1 s: on again
    d->mainLoop(0.45f);
    EXPECT_FALSE(caret->isVisible());  // 1.55 s
    type("ab");  // a change puts it on at once
    d->mainLoop(0.45f);
    EXPECT_TRUE(caret->isVisible());
    if (static_cast<SystemFont*>(box->textLabel()->getFontAtlas())->hasFaces()) {
        EXPECT_FLOAT_EQ(caret->getPositionX(), start + box->textLabel()->getContentSize().width);
        EXPECT_GT(caret->getPositionX(), start);
    }
    EXPECT_EQ(caret->getGlobalZOrder(), box->getGlobalZOrder());
    EXPECT_GT(caret->getContentSize().height, 0);
    EXPECT_LE(caret->getContentSize().height, box->getContentSize().height);

    // A long text never pushes it out of the box.
    box->setText(std::string(200, 'w'));
    EXPECT_LE(caret->getPositionX() + caret->getContentSize().width, box->getContentSize().width);

    box->closeKeyboard();
    d->mainLoop(0.1f);
    EXPECT_FALSE(caret->isVisible());
}
