// The new-game screen "newgame": normal or challenge mode and the hardcore option (open only after
// one completed game), a preview of the completion bonuses the chosen mode will add, and the start
// of the new game, which queues the reset and opens the character creation.
#pragma once

#include <functional>

#include "core/ui/c_Menu.h"

class c_NewGame : public c_Menu {
public:
    explicit c_NewGame(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_NewGame"; }

    static c_Scene* create(const char* name, int value, int value2);

    bool init(int value, int value2) override;
    void update(float dt) override;

    void ToggleHardcore();
    void CheckNormalGame();
    void CheckChallengeGame();
    // force skips the warning that the finished game's score was not sent.
    void CreateNewGame(bool force);

    // The bonuses, in percent, that completing a mode adds: damage and defence, and speed.
    struct s_Bonus {
        int damDef, speed;
    };
    static s_Bonus CompletionBonus(bool challenge, bool hardcore);

    // ---- Stand-in until the score service offers it: sends the finished game's score ----
    // (The boot installs the real sender; without one nothing is sent.)
    static std::function<void()> s_SendScore;
    // ---- end of stand-in ----

    bool m_Hardcore = false;
    bool m_Challenge = false;

private:
    void showBonus(int damDef, int speed);
};
