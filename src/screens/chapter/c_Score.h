// The records screen "menuscore": the best time of each mode (a hardcore mode without a completion
// shows its best percentage), and the server ranks, or why they cannot be shown.
#pragma once

#include <string>

#include "core/ui/c_Menu.h"

class c_Score : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);

    explicit c_Score(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_Score"; }

    bool init(int value, int value2) override;
    void update(float dt) override;

    // Game minutes as days, hours and minutes: "DD:HH:MM".
    static std::string GenerateTime(int minutes);
    // A mode's record: its time, else for hardcore its best percentage ("42.3 %"), else "- -".
    static std::string Record(int time, int percentTenths, bool hardcore);
    // A server rank, "- -" for none.
    static std::string Rank(int rank);

private:
    void refresh(bool first);
};
