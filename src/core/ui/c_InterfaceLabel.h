// The text label of every screen: an engine label placed like c_Sprite, from its parent's top-left
// corner with y downward, in a bitmap font or (for the languages whose scripts the bitmap fonts do
// not cover) the system font.
#pragma once

#include <string>

#include "core/c_TopDown.h"
#include "text/Label.h"

class c_InterfaceLabel : public c_TopDown<vx::Label, false> {
public:
    // Autoreleased.
    static c_InterfaceLabel* create(const char* name, bool hidden);
    // Anchored at its top-left corner; hidden (a tooltip) when `hidden`.
    c_InterfaceLabel(const char* name, bool hidden);
    ~c_InterfaceLabel() override;

    const char* typeName() const override { return "c_InterfaceLabel"; }

    // A font name of tolm_fonts ("font_small", "letter", ...); the system font stands in for the
    // languages that need it.
    void SetFont(const char* font);
    void SetOpacity(float opacity);
    float GetOpacity() const;

    std::string m_FontName;

    // The system font family, and its size for each bitmap font name (0: keep the current size).
    static constexpr const char* kSystemFont = "Comic Sans MS";
    static float SystemFontSizeFor(const std::string& fontName);
    // Languages shown in the system font.
    static bool UsesSystemFont(int language);
    // The language the labels are drawn for: the saved one, else the device's.
    static int CurrentLanguage();
};
