// A text node: a UTF-8 string drawn in a bitmap font or a system font.
//
// The label's content size is its text box (see TextLayout): the fixed width and height when set,
// otherwise what the text needs. Wrapping, alignment and line spacing work the same for both kinds
// of font. The layout is redone by the setter that changes something it depends on - never on
// draw - so the content size seen through any Node pointer is always current.
//
// Colours: glyphs are white on their pages; each is drawn in the text colour times the node's
// displayed colour, with the text colour's alpha times the displayed opacity. A shadow, when on, is
// the same glyphs moved by the offset (in the label's own points) in the shadow colour, drawn first.
//
// The anchor starts at the centre.
#pragma once

#include <string>

#include "base/Node.h"
#include "text/FontAtlas.h"
#include "text/TextLayout.h"

namespace vx {

class Label : public Node {
public:
    // A label without a font: it measures lines but draws nothing until a font is set.
    static Label* create();
    // nullptr when the font file cannot be loaded.
    static Label* createWithBMFont(const std::string& fntPath, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& family, float size,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    Label();

    const char* typeName() const override { return "Label"; }
    // The text in quotes (cut at 40 characters) and the font.
    std::string describe() const override;

    // --- text ---------------------------------------------------------------------------
    // Invalid UTF-8 is kept as U+FFFD, so getString gives back well-formed UTF-8.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // In code points.
    int getStringLength() const { return static_cast<int>(m_codes.size()); }
    // After wrapping; 0 for an empty string.
    int getStringNumLines() const { return static_cast<int>(m_layout.lines.size()); }

    // --- font ---------------------------------------------------------------------------
    // False (the label keeps its font) when the file cannot be loaded.
    bool setBMFontFilePath(const std::string& fntPath);
    const std::string& getBMFontFilePath() const { return m_bmFontPath; }
    // Switches the label to the system font of that family at the current system font size.
    void setSystemFontName(const std::string& family);
    const std::string& getSystemFontName() const { return m_systemFamily; }
    // Remembered for system fonts; a bitmap-font label keeps its font.
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_systemSize; }
    bool usesSystemFont() const { return m_kind == FontKind::System; }
    // The glyph atlas of the current font (nullptr without one). Its filter applies to every label
    // of that font.
    FontAtlas* getFontAtlas() const { return m_font.get(); }
    // Nearest-neighbour / linear sampling on every atlas texture of the label's font.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    float getLineHeight() const;

    // --- box and alignment ----------------------------------------------------------------
    // Width > 0 wraps at that width; height > 0 fixes the box's height. 0 leaves either free.
    void setDimensions(float width, float height);
    Size getDimensions() const { return {m_options.maxWidth, m_options.fixedHeight}; }
    void setWidth(float width) { setDimensions(width, m_options.fixedHeight); }
    float getWidth() const { return m_options.maxWidth; }
    void setHeight(float height) { setDimensions(m_options.maxWidth, height); }
    float getHeight() const { return m_options.fixedHeight; }
    void setAlignment(TextHAlignment h) { setAlignment(h, m_options.vAlign); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, m_options.vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(m_options.hAlign, v); }
    TextHAlignment getHorizontalAlignment() const { return m_options.hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_options.vAlign; }
    // Extra points between lines; negative draws them closer.
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return m_options.lineSpacing; }

    // --- appearance -----------------------------------------------------------------------
    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }
    // The blur of some platforms is not drawn; the radius is accepted for them.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void disableShadow() { m_shadow = false; }
    bool isShadowEnabled() const { return m_shadow; }
    const Color4B& getShadowColor() const { return m_shadowColor; }
    const Size& getShadowOffset() const { return m_shadowOffset; }

    // The glyphs as laid out now (box coordinates).
    const TextLayout& layout() const { return m_layout; }

    void draw(RenderQueue& queue, const Affine& world) override;

private:
    enum class FontKind { None, Bitmap, System };
    void relayout();

    std::string m_text;
    std::u32string m_codes;
    FontKind m_kind = FontKind::None;
    RefPtr<FontAtlas> m_font;
    std::string m_bmFontPath;
    std::string m_systemFamily;
    float m_systemSize = 12;
    TextLayoutOptions m_options;
    TextLayout m_layout;
    Color4B m_textColor{255, 255, 255, 255};
    bool m_shadow = false;
    Color4B m_shadowColor{0, 0, 0, 255};
    Size m_shadowOffset{2, -2};
};

}  // namespace vx
