// The letter screen, built as "letter" and as "postcard": a letter's text on one page, or its pages
// side by side. The last postcard, once the story has reached it, starts the journey to the ending
// three seconds after it opens; before that its close button shows after three seconds.
#pragma once

#include "core/ui/c_Menu.h"

class c_Letters : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    static constexpr int kPages = 9;
    static constexpr int kEndingCondition = 412;
    static constexpr float kWait = 3.0f;

    explicit c_Letters(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_Letters"; }

    // value: the letter; value2: a horizontal offset of the pages (layout points).
    bool init(int value, int value2) override;
    void update(float dt) override;

    float m_Timer = kWait;
    int m_Letter = 0;

private:
    bool isPostcard() const;
};
