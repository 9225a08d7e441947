// One tutorial page of "tolm_scenes/tutorial.data": its text key, the event that opens it, the
// page that follows and the part of the screen it frames. Plain record owned by
// c_Game::m_Tutorials, where its index is its id. Whether it was seen lives in the save
// (BigData::m_TutorialSeen).
#pragma once

#include <memory>
#include <string>

class c_TutorialList {
public:
    static constexpr size_t kValueTextMax = 299;

    // Trigger names in code order: code i + 1 is kTriggerNames[i]; any other name is code 0.
    static constexpr int kTriggerCount = 33;
    static const char* const kTriggerNames[kTriggerCount];
    static int TriggerCode(const char* name);

    c_TutorialList();

    // Without a trigger: code 0.
    void init(int id, int Next, int posY, bool noflash, bool SlowOutput, const char* text);
    void init(int id, int Next, int posY, bool noflash, bool SlowOutput, const char* text, const char* trigger,
              int value, int value2, const char* valuetext);
    // The framed part of the screen, in screen points (y downward).
    void InitCorner(int x1, int y1, int x2, int y2);

    // Whether the page is to open now for that event: never once seen, never for another trigger,
    // else by the trigger's rule on the asked value and the save.
    bool IsReady(int trigger, int value, int value2, const char* name) const;

    // The page's text in the current language, wrapped for the tutorial box; made on first use.
    const std::string& GetText();
    // Wraps a text as the quest texts are (the scripts drawn by the system font stay as they are).
    static std::string CreateString(const std::string& text);

    int m_Id = 0;
    int Next = 0;                                  // page shown after this one; -1 none
    std::unique_ptr<std::string> m_WrappedText;    // null until first use
    std::string m_TextKey;
    bool m_HasRect = false;
    int m_Rect[4] = {0, 0, 0, 0};                  // top-left x, y, bottom-right x, y
    int m_Trigger = 0;                             // trigger code; 0 none
    int value = 0;
    int value2 = 0;
    std::string valuetext;                         // at most 299 characters
    int posY = 0;
    bool noflash = false;
    bool SlowOutput = false;                       // typed letter by letter
};
