// The chapter card "chapter": the chapter's number and title fade in, stay a moment and fade out,
// then every screen closes. The last chapter's card fades the music out and leads into the credits.
#pragma once

#include "core/ui/c_Menu.h"

class c_Chapter : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    static constexpr int kLastChapter = 8;
    static constexpr float kFadeSeconds = 1.5f;
    static constexpr float kFadeOutFrom = 3.0f;
    static constexpr float kEnd = 4.5f;

    explicit c_Chapter(const char* name) : c_Menu(name) {}
    ~c_Chapter() override;

    const char* typeName() const override { return "c_Chapter"; }

    bool init(int value, int value2) override;
    void update(float dt) override;

    float m_Timer = 0;
    int m_Chapter = 0;

private:
    void fadeTo(float opacity);
    bool m_Ended = false;
};
