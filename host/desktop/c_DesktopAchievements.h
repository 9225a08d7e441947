// The desktop's stand-in for the games service: the achievement class's "Unlock" appends the
// identifier, with the time, to "achievements.txt" in the writable folder (one line per unlock;
// unlocking again adds a line, as the service takes repeats). Installed by the code that starts
// the game when the Java side is the desktop bridge.
#pragma once

#include <string>

class c_DesktopAchievements {
public:
    // Registers the handler on the current bridge when it is the desktop one; false otherwise.
    static bool Install();
    // The file the unlocks go to.
    static std::string FilePath();
};
