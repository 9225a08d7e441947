// The screen "tutorial": one page of the tutorial catalogue over the game, its text wrapped to the
// box (typed out for slow pages), a flashing frame around a part of the screen when the page has
// one, and a hand pointing at a HUD button for the pages that explain one. Its value is the first
// page; the next-page arrow walks the page's Next chain and the close button ends it.
#pragma once

#include <string>

#include "core/ui/c_Menu.h"

class c_Sprite;
class c_TutorialList;

class c_Tutorial : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    static constexpr float kFlashStep = 0.02f;
    static constexpr float kFlashMax = 0.8f;

    explicit c_Tutorial(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_Tutorial"; }

    bool init(int value, int value2) override;
    void LoadPage(int page) override;
    void update(float dt) override;
    void SkipText() override;
    // True once the page's whole text shows: at once for an ordinary page, when typed out for a
    // slow one. The back key turns the page then.
    bool IsCompleted() override { return m_Completed; }

    // Where the hand of a page points, by page id: the HUD widget, the hand's picture and its
    // offset (points at scale 1). False for the pages without a hand.
    struct s_Hand {
        const char* image;
        const char* widget;   // button of the HUD (or of "detailcreation" for the ingredient)
        const char* widgetY;  // the button whose y is taken, when not the same
        bool label;           // the widget is a HUD label
        float dx, dy;
    };
    static bool HandFor(int id, s_Hand& hand);

    int m_TutorialId = -1;
    float m_FlashStep = -kFlashStep;
    float m_TextTimer = 0;
    bool m_Completed = false;
    // What of the text shows now, and the whole of it.
    std::string m_Shown;
    std::string m_Whole;

private:
    c_TutorialList* record(int id) const;
    void closeWith(int page, bool report);
    void placeHand(int value2);
    void showButtons(bool last);
};
