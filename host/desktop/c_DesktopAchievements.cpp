/*
 * Hangs a handler on the current Java bridge, so the bridge must be set before Install is called.
 * The handler works out the path at each unlock and opens and closes the file every time, so it
 * follows the writable folder and holds no file between calls.
 */
#include "c_DesktopAchievements.h"

#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/java/DesktopJavaBridge.h"

std::string c_DesktopAchievements::FilePath() {
    return vx::FileUtils::instance().getWritablePath() + "achievements.txt";
}

bool c_DesktopAchievements::Install() {
    auto* bridge = dynamic_cast<vx::DesktopJavaBridge*>(&vx::JavaBridge::current());
    if (!bridge) return false;
    // Class, method and signature must match the Java call; the signature promises one string and
    // no result.
    bridge->addHandler("org/kernwell/cpp/Achievement/Achievement", "Unlock", "(Ljava/lang/String;)V",
                       [](const std::vector<vx::JavaArg>& args) -> vx::JavaValue {
                           // A call without a string as its first argument writes nothing.
                           const std::string* id = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
                           if (!id) return {};
                           const std::string path = FilePath();
                           // Append mode keeps the lines of earlier runs. A failed open costs only
                           // a warning, and the caller gets the same empty answer.
                           if (FILE* f = std::fopen(path.c_str(), "a")) {
                               std::fprintf(f, "%lld %s\n", static_cast<long long>(std::time(nullptr)),
                                            id->c_str());
                               std::fclose(f);
                           } else {
                               vx::logAt(vx::LogLevel::Warning, "achievements: cannot append to %s",
                                         path.c_str());
                           }
                           return {};
                       });
    return true;
}
