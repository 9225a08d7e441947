/*
 * Gives each label its font and opacity. SetFont chooses between the system font and a bitmap font
 * from the current language and, for a few labels, from their own name, so the name given at
 * construction must be in place before it is called. The font name is kept in m_FontName, so that
 * the font can be applied again later.
 */
#include "core/ui/c_InterfaceLabel.h"

#include <cstring>

#include "platform/Application.h"
#include "core/c_FrameworkLinks.h"

c_InterfaceLabel* c_InterfaceLabel::create(const char* name, bool hidden) {
    return vx::makeAuto<c_InterfaceLabel>(name, hidden);
}

c_InterfaceLabel::c_InterfaceLabel(const char* name, bool hidden) {
    setName(name ? name : "");
    if (hidden) setVisible(false);
    setAnchorPoint({0, 1});
    setGlobalZOrder(3);
}

c_InterfaceLabel::~c_InterfaceLabel() = default;

// A name without an entry, such as "letter", gives 0, and SetFont then leaves the size as it was.
float c_InterfaceLabel::SystemFontSizeFor(const std::string& font) {
    if (font == "font_extra_extra_small") return 17;
    if (font == "font_extra_small") return 22;
    if (font == "font_smaller") return 30;
    if (font == "font_small") return 33;
    if (font == "font_medium") return 45;
    return 0;
}

bool c_InterfaceLabel::UsesSystemFont(int language) {
    return language == 1 || language == 8 || language == 9 || language == 20;
}

int c_InterfaceLabel::CurrentLanguage() {
    c_FrameworkLinks& links = c_FrameworkLinks::current();
    return links.HasPlayerState() ? links.Language() : vx::Application::instance().getCurrentLanguageCode();
}

void c_InterfaceLabel::SetFont(const char* font) {
    m_FontName = font ? font : "";
    const int language = CurrentLanguage();
    // "language_item" has 13 characters, so "language_item3" matches while "language_item12" and
    // "language_item7" do not; the length is tested first, which keeps name[13] in range.
    const std::string& name = getName();
    // The language list shows each language's name in its own script.
    const bool languageRow = name.size() == 14 && name.compare(0, 13, "language_item") == 0 && name[13] >= '0' &&
                             name[13] <= '6';
    if (UsesSystemFont(language) || languageRow) {
        if (float size = SystemFontSizeFor(m_FontName); size > 0) setSystemFontSize(size);
        setSystemFontName(kSystemFont);
    } else {
        const bool cyrillicOrExtended = language == 7 || language == 14 || language == 15;
        const std::string path = (cyrillicOrExtended && m_FontName == "letter")
                                     ? std::string("tolm_fonts/segoe.fnt")
                                     : "tolm_fonts/" + m_FontName + ".fnt";
        setBMFontFilePath(path);
        setLineSpacing(-5);
        // Replaces the -5 set just above, so it has to come after it.
        if (c_FrameworkLinks::current().HasPlayerState() && m_FontName == "letter") setLineSpacing(-16);
    }
    if (getFontAtlas()) setAliasTexParameters();
}

void c_InterfaceLabel::SetOpacity(float opacity) {
    // Clamped before the cast, since a float outside the range of uint8_t has no defined
    // conversion. The cast truncates: 0.5 becomes 127, which GetOpacity returns as about 0.498.
    if (opacity < 0) opacity = 0;
    if (opacity > 1) opacity = 1;
    setOpacity(static_cast<uint8_t>(opacity * 255.0f));
}

float c_InterfaceLabel::GetOpacity() const { return static_cast<float>(getOpacity()) / 255.0f; }
