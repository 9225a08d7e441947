// Writes the golden save (the state of GoldenSave.h) as <folder>/save.db through the game's own
// save. Run once, by hand, when the golden file is made anew:
//   make_golden_save tests/data/save/golden
// The file is then checked in; every build must read it to the same state (GoldenSaveTest).
#include <cstdio>

#include "GoldenSave.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_golden_save FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    vx::FileUtils::instance().setWritablePath(folder);
    vx::FileUtils::instance().setAssetRoot(VANTOR_TEST_DATA_DIR "/save/assets");
    c_UserData user;
    user.Init();
    g_UserData = &user;
    FillGoldenState(user);
    user.SaveUserData();
    g_UserData = nullptr;
    if (!vx::Journal::get("save").contains("saved")) {
        std::fprintf(stderr, "make_golden_save: the state was not saved in %s\n", folder.c_str());
        return 1;
    }
    std::printf("wrote %ssave.db\n", folder.c_str());
    return 0;
}
