// Sets up and reads back the saves of the crafting scenario:
//   craft_save grant <folder> <asset folder> <id>=<count>... [hp=<n>] [learn=<plan>...]
//       loads the save, sets those inventory counts (and the health, and learned plans), saves it
//   craft_save show <folder> <asset folder> <id>...
//       loads the save and prints "object <id> count <n> made <m>" for each, then the weapon worn
//       ("weapon <id>") and "Hp <n>"
// Exit code 0 when the save loads (and, for grant, is written again).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"

namespace {

bool load(c_UserData& u) {
    vx::Journal::get("save").clear();
    u.LoadUserData();
    return vx::Journal::get("save").contains("loaded");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: craft_save grant|show <folder> <asset folder> <args...>\n");
        return 2;
    }
    const std::string mode = argv[1];
    vx::FileUtils::instance().setWritablePath(argv[2]);
    vx::FileUtils::instance().setAssetRoot(argv[3]);
    auto user = std::make_unique<c_UserData>();
    user->Init();
    g_UserData = user.get();
    if (!load(*user)) {
        std::fprintf(stderr, "craft_save: the save in %s does not load\n", argv[2]);
        return 1;
    }
    if (mode == "grant") {
        for (int i = 4; i < argc; ++i) {
            const std::string a = argv[i];
            const size_t eq = a.find('=');
            if (eq == std::string::npos) return 2;
            const std::string key = a.substr(0, eq);
            const int value = std::atoi(a.c_str() + eq + 1);
            if (key == "hp") user->Hp = value;
            else if (key == "learn" && value >= 0 && value < BigData::kRecipes) user->m_BigData.m_RecipeLearned[value] = 1;
            else if (const int id = std::atoi(key.c_str()); id >= 0 && id < BigData::kObjects)
                user->m_BigData.m_NbInventory[id] = static_cast<int16_t>(value);
        }
        vx::Journal::get("save").clear();
        user->SaveUserData();
        if (!vx::Journal::get("save").contains("saved")) {
            std::fprintf(stderr, "craft_save: the save was not written in %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (mode != "show") return 2;
    for (int i = 4; i < argc; ++i) {
        const int id = std::atoi(argv[i]);
        if (id < 0 || id >= BigData::kObjects) return 2;
        std::printf("object %d count %d made %d\n", id, user->m_BigData.m_NbInventory[id], user->m_BigData.m_NbCreated[id]);
    }
    std::printf("weapon %d\nHp %d\n", user->Equipment ? user->Equipment->m_Items[0] : -1, user->Hp);
    return 0;
}
