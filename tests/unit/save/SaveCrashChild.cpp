// Saves state k, k + 1, ... in a loop until killed, printing "saved k" after each save returns.
// Arguments: the writable folder, the asset folder, the first k.
#include <cstdio>
#include <cstdlib>

#include "CrashState.h"
#include "platform/FileUtils.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    vx::FileUtils::instance().setWritablePath(argv[1]);
    vx::FileUtils::instance().setAssetRoot(argv[2]);
    c_UserData user;
    user.Init();
    g_UserData = &user;
    std::printf("ready\n");
    std::fflush(stdout);
    for (int k = std::atoi(argv[3]);; ++k) {
        MakeCrashState(user, k);
        user.SaveUserData();
        std::printf("saved %d\n", k);
        std::fflush(stdout);
    }
}
