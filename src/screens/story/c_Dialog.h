// The screen "dialog": the text of one quest typed out under a portrait or on a notice board, with
// a next arrow or a close button. Reading a quest to its end completes it: its items are taken, its
// reward is paid and flies to the HUD, it is marked done and the player is told when the NPC has a
// new quest. Its value is the dialog id, which is the id of the quest shown; the next page moves
// along the quest's Next chain. Closing it runs the closing hooks and then the story script with
// the id of the last page shown.
#pragma once

#include <string>

#include "core/ui/c_Menu.h"

class c_InterfaceLabel;
class c_Quest;
class c_Sprite;
namespace vx {
class Label;
}

class c_Dialog : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    // Seconds between typed characters, and after the end of a sentence.
    static constexpr float kCharacterDelay = 0.04f;
    static constexpr float kSentenceDelay = 0.5f;
    static constexpr float kRewardSeconds = 2.5f;

    explicit c_Dialog(const char* name);
    ~c_Dialog() override;

    const char* typeName() const override { return "c_Dialog"; }

    bool init(int value, int value2) override;
    void LoadPage(int page) override;
    void update(float dt) override;
    void SkipText() override;
    bool IsCompleted() override { return m_Completed; }
    // Starts the reward's flight from the dialog to its HUD counter.
    void ShowReward(int object);

    // The dialog whose quest is being completed now (its rewards fly from it), or null.
    static c_Dialog* Completing();

    // The quest shown for a dialog id: quest 42 stands for 600 until the target challenge is
    // started; null when the catalogue has none.
    static c_Quest* QuestFor(int dialogId);
    // The delay before the character after the visible text: longer after a sentence end.
    static float StepDelay(const std::string& shown);
    // The visible text one character longer (a UTF-8 character is never split).
    static std::string NextStep(const std::string& shown, const std::string& whole);
    // The lines a label's text takes: the label's own count, or a count of characters for the
    // scripts it cannot measure; at least 1.
    static int LineCount(c_InterfaceLabel* label);
    // The portrait offset (points at scale 1) of a text of that many lines.
    static int PortraitOffset(int lines);

    int m_DialogId = -1;
    float m_TextTimer = 0;
    c_Sprite* m_RewardIcon = nullptr;
    vx::Label* m_RewardLabel = nullptr;
    float m_RewardTimer = 0;
    int m_RewardObject = -1;
    bool m_Completed = false;
    c_Quest* m_Quest = nullptr;
    bool m_ShowNewQuest = false;
    // What of the text shows now; the label may hold it re-encoded.
    std::string m_Shown;
    // The text being typed.
    std::string m_Whole;
    // Where the reward's flight starts, and the close button's place in the layout.
    float m_RewardStartX = 0;
    float m_RewardStartY = 0;
    float m_CloseX = 0;
    float m_CloseY = 0;
    bool m_ClosePlaced = false;

private:
    void complete(c_Quest* q);
    void flyReward(float dt);
    void closeMissing();
    bool isBoard() const;
    void closingHooks();
};
