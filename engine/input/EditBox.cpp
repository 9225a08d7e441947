#include "input/EditBox.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "render/LayerColor.h"
#include "text/Label.h"
#include "text/TextLayout.h"
#include "text/Utf8.h"

namespace vx {

namespace {

constexpr float kMargin = 4;  // between the box's edges and the text
constexpr float kDefaultFontSize = 20;
constexpr const char* kDefaultFont = "sans-serif";
constexpr Color4B kPlaceholderColor{166, 166, 166, 255};
constexpr char32_t kPasswordDot = 0x2022;
constexpr size_t kDescribeChars = 40;
constexpr float kCaretWidth = 2;
constexpr float kBlinkHalf = 0.5f;  // seconds on, then as many off

EventDispatcher* dispatcher() {
    Director* d = Director::peekInstance();
    return d ? &d->eventDispatcher() : nullptr;
}

// Nothing that moves the pen or ends the line belongs in a one-line box.
bool isLineBreakOrControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

void cutTo(std::u32string& codes, int maxLength) {
    if (maxLength > 0 && codes.size() > static_cast<size_t>(maxLength))
        codes.resize(static_cast<size_t>(maxLength));
}

float textWidth(std::u32string_view codes, FontAtlas* font) {
    return layoutText(codes, font, TextLayoutOptions{}).size.width;
}

}  // namespace

EditBox* EditBox::create(const Size& size, Node* background) { return makeAuto<EditBox>(size, background); }

EditBox::EditBox(const Size& size, Node* background) {
    m_anchor = {0.5f, 0.5f};
    // The box draws nothing itself: its colour and opacity are those of its parts.
    m_cascadeColor = true;
    m_cascadeOpacity = true;

    if (background) {
        m_background = background;
        addChild(background, 0);
    }
    m_label = Label::createWithSystemFont("", kDefaultFont, kDefaultFontSize);
    m_label->setAnchorPoint({0, 0.5f});
    addChild(m_label.get(), 0);
    m_caret = LayerColor::create(m_fontColor, kCaretWidth, kDefaultFontSize);
    m_caret->setVisible(false);
    addChild(m_caret.get(), 0);

    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* t, Event*) {
        if (hit(t->getLocation())) return true;
        // A touch elsewhere ends editing and carries on to whatever is below.
        if (m_editing) closeKeyboard();
        return false;
    };
    m_listener->onTouchEnded = [this](Touch* t, Event*) {
        if (hit(t->getLocation())) openKeyboard();
    };

    setContentSize(size);
}

EditBox::~EditBox() { dropFocus(); }

std::string EditBox::describe() const {
    std::string out = "\"";
    if (m_inputFlag == static_cast<int>(InputFlag::Password)) {
        out += "***";
    } else {
        size_t shown = std::min(m_codes.size(), kDescribeChars);
        for (size_t i = 0; i < shown; ++i) {
            char32_t c = m_codes[i];
            if (c == U'"' || c == U'\\') out += '\\';
            appendUtf8(out, c);
        }
        if (m_codes.size() > kDescribeChars) out += "...";
    }
    out += m_editing ? "\" editing" : "\"";
    return out;
}

// --- text -------------------------------------------------------------------------------

void EditBox::setText(const std::string& utf8) {
    std::u32string codes = decodeUtf8(utf8);
    std::erase_if(codes, isLineBreakOrControl);
    cutTo(codes, m_maxLength);
    if (codes == m_codes) return;
    m_codes = std::move(codes);
    m_text = encodeUtf8(m_codes);
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& utf8) {
    std::u32string codes = decodeUtf8(utf8);
    std::erase_if(codes, isLineBreakOrControl);
    m_placeholder = encodeUtf8(codes);
    refreshLabel();
}

void EditBox::setMaxLength(int length) {
    m_maxLength = std::max(length, 0);
    if (m_maxLength > 0 && m_codes.size() > static_cast<size_t>(m_maxLength)) {
        cutTo(m_codes, m_maxLength);
        m_text = encodeUtf8(m_codes);
        refreshLabel();
    }
}

// --- looks ------------------------------------------------------------------------------

void EditBox::setFontColor(const Color4B& color) {
    m_fontColor = color;
    refreshLabel();
}

void EditBox::setFontSize(float size) {
    if (!std::isfinite(size) || size <= 0) return;
    m_label->setSystemFontSize(size);
    refreshLabel();
}

float EditBox::getFontSize() const { return m_label->getSystemFontSize(); }

void EditBox::setFontName(const std::string& family) {
    m_label->setSystemFontName(family);
    refreshLabel();
}

const std::string& EditBox::getFontName() const { return m_label->getSystemFontName(); }

void EditBox::setInputFlag(int flag) {
    m_inputFlag = flag;
    refreshLabel();  // a password shows dots
}

void EditBox::setInputMode(int mode) { m_inputMode = mode; }

void EditBox::setContentSize(const Size& size) {
    Size s{std::isfinite(size.width) ? std::max(size.width, 0.f) : 0.f,
           std::isfinite(size.height) ? std::max(size.height, 0.f) : 0.f};
    Node::setContentSize(s);
    if (m_background) {
        m_background->setAnchorPoint({0.5f, 0.5f});
        m_background->setPosition(s.width * 0.5f, s.height * 0.5f);
        m_background->setContentSize(s);
    }
    m_label->setPosition(std::min(kMargin, s.width * 0.5f), s.height * 0.5f);
    refreshLabel();
}

void EditBox::refreshLabel() {
    const bool empty = m_codes.empty();
    std::u32string shown;
    if (empty)
        shown = decodeUtf8(m_placeholder);
    else if (m_inputFlag == static_cast<int>(InputFlag::Password))
        shown.assign(m_codes.size(), kPasswordDot);
    else
        shown = m_codes;

    FontAtlas* font = m_label->getFontAtlas();
    const float room = std::max(m_contentSize.width - 2 * std::min(kMargin, m_contentSize.width * 0.5f), 0.f);
    if (textWidth(shown, font) > room) {
        if (empty) {
            // The placeholder keeps its beginning: the longest prefix that fits.
            size_t lo = 0, hi = shown.size();
            while (lo < hi) {
                size_t mid = (lo + hi + 1) / 2;
                if (textWidth(std::u32string_view(shown).substr(0, mid), font) <= room) lo = mid;
                else hi = mid - 1;
            }
            shown.resize(lo);
        } else {
            // The text keeps its end, where the typing is: the longest suffix that fits, not
            // starting on a mark that belongs to the character before it.
            size_t lo = 0, hi = shown.size();
            while (lo < hi) {
                size_t mid = (lo + hi) / 2;
                if (textWidth(std::u32string_view(shown).substr(mid), font) <= room) hi = mid;
                else lo = mid + 1;
            }
            while (lo < shown.size() && isCombiningMark(shown[lo])) ++lo;
            shown.erase(0, lo);
        }
    }
    m_label->setString(encodeUtf8(shown));
    m_label->setTextColor(empty ? kPlaceholderColor : m_fontColor);
    placeCaret();
}

void EditBox::placeCaret() {
    if (!m_caret) return;
    // At the end of the text, or at the start of the box over the placeholder.
    const Vec2 at = m_label->getPosition();
    const float textEnd = m_codes.empty() ? 0 : m_label->getContentSize().width;
    const float height = std::min(m_label->getSystemFontSize() * 1.2f, m_contentSize.height);
    const float x = std::min(at.x + textEnd, std::max(m_contentSize.width - kCaretWidth, 0.f));
    m_caret->setContentSize({kCaretWidth, height});
    m_caret->setPosition(x, at.y - height * 0.5f);
    m_caret->setColor(Color3B(m_fontColor.r, m_fontColor.g, m_fontColor.b));
    m_caret->setOpacity(m_fontColor.a);
}

void EditBox::restartBlink() {
    m_blinkTime = 0;
    const Director* d = Director::peekInstance();
    m_blinkFrame = d ? d->getTotalFrames() : 0;
}

// --- touches and focus ------------------------------------------------------------------

bool EditBox::hit(Vec2 world) const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(p);
}

void EditBox::openKeyboard() {
    EventDispatcher* d = dispatcher();
    if (m_editing || !d || !isRunning()) return;
    RefPtr<EditBox> keep(this);  // a delegate may drop the box from its callback
    // The box that had the focus ends its editing (and tells its delegate) before this one begins.
    d->setTextInputTarget(this);
    if (d->textInputTarget() != this) return;  // taken again from that box's callbacks
    m_editing = true;
    restartBlink();
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() { endEditing(EndAction::Unknown); }

void EditBox::endEditing(EndAction action) {
    if (!m_editing) return;
    RefPtr<EditBox> keep(this);
    m_editing = false;
    dropFocus();
    if (!m_delegate) return;
    m_delegate->editBoxEditingDidEnd(this);
    if (m_delegate) m_delegate->editBoxEditingDidEndWithAction(this, action);
}

void EditBox::dropFocus() {
    m_editing = false;
    EventDispatcher* d = dispatcher();
    // focusLost comes back to this box from here and finds it no longer editing.
    if (d && d->textInputTarget() == static_cast<TextInputTarget*>(this)) d->setTextInputTarget(nullptr);
}

void EditBox::focusLost() { endEditing(EndAction::Unknown); }

void EditBox::onEnter() {
    Node::onEnter();
    // Registered on entering rather than at creation, so that a box made before the director, or
    // kept over a director's replacement, still gets its touches.
    if (EventDispatcher* d = dispatcher(); d && !m_listener->getNode())
        d->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
}

void EditBox::onExit() {
    // Out of the scene the box can no longer be seen or tapped: it lets go of the keyboard quietly.
    dropFocus();
    Node::onExit();
}

void EditBox::visit(RenderQueue& queue, const Affine& parent) {
    // The parts belong to the box: they draw where it does among the scene's global z layers.
    if (m_background) m_background->setGlobalZOrder(m_globalZ);
    m_label->setGlobalZOrder(m_globalZ);
    m_caret->setGlobalZOrder(m_globalZ);
    if (m_editing) {
        // Time goes on once a frame, however often the box is drawn in it.
        if (const Director* d = Director::peekInstance(); d && d->getTotalFrames() != m_blinkFrame) {
            m_blinkFrame = d->getTotalFrames();
            const float dt = d->getDeltaTime();
            if (std::isfinite(dt) && dt > 0) m_blinkTime = std::fmod(m_blinkTime + dt, 2 * kBlinkHalf);
        }
        m_caret->setVisible(m_blinkTime < kBlinkHalf);
    } else {
        m_caret->setVisible(false);
    }
    Node::visit(queue, parent);
}

// --- typing -----------------------------------------------------------------------------

void EditBox::insertText(const std::string& utf8) {
    if (!m_editing) return;
    std::u32string in = decodeUtf8(utf8);
    std::erase_if(in, isLineBreakOrControl);

    const auto mode = static_cast<InputMode>(m_inputMode);
    bool hasPoint = m_codes.find(U'.') != std::u32string::npos;
    std::u32string kept;
    for (char32_t c : in) {
        bool ok = true;
        switch (mode) {
            case InputMode::Numeric:
                ok = isDigit(c);
                break;
            case InputMode::PhoneNumber:
                ok = isDigit(c) || std::u32string_view(U"+*#()- ").find(c) != std::u32string_view::npos;
                break;
            case InputMode::Decimal:
                ok = isDigit(c) || (c == U'.' && !hasPoint);
                if (ok && c == U'.') hasPoint = true;
                break;
            default:
                break;
        }
        if (!ok) continue;
        if (m_inputFlag == static_cast<int>(InputFlag::InitialCapsAllCharacters) && c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        kept += c;
    }
    if (m_maxLength > 0) {
        const size_t limit = static_cast<size_t>(m_maxLength);
        const size_t room = limit > m_codes.size() ? limit - m_codes.size() : 0;
        if (kept.size() > room) kept.resize(room);
    }
    if (kept.empty()) return;
    m_codes += kept;
    textChanged();
}

void EditBox::deleteBackward() {
    if (!m_editing || m_codes.empty()) return;
    m_codes.pop_back();
    textChanged();
}

void EditBox::textChanged() {
    m_text = encodeUtf8(m_codes);
    refreshLabel();
    restartBlink();
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

void EditBox::returnPressed() {
    if (!m_editing) return;
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxReturn(this);
    // The delegate may have ended editing itself, or taken the box out of the scene.
    endEditing(EndAction::Return);
}

}  // namespace vx
