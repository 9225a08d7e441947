// Turns the save one scenario left into the start of another: the same game with a few values
// changed, as a player could have reached them.
//   story_save <from folder> <to folder> <asset folder> <name>=<value>...
// Names: Hp, Coin, PlayerPosX, PlayerPosY (numbers), GameIsComplete (0 or 1), CurrentMap (a map
// name), seen (a tutorial id marked seen), own (an object id of which one more is owned).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

bool number(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool apply(c_UserData& u, const std::string& setting) {
    const size_t eq = setting.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = setting.substr(0, eq), value = setting.substr(eq + 1);
    if (name == "CurrentMap") {
        u.CurrentMap = value;
        return !value.empty();
    }
    int v = 0;
    if (!number(value, v)) return false;
    if (name == "Hp") u.Hp = v;
    else if (name == "Coin") u.Coin = v;
    else if (name == "PlayerPosX") u.PlayerPosX = v;
    else if (name == "PlayerPosY") u.PlayerPosY = v;
    else if (name == "GameIsComplete" && (v == 0 || v == 1)) u.GameIsComplete = v == 1;
    else if (name == "own" && v >= 0 && v < BigData::kObjects) u.AddInventory(v, 1, true);
    else if (name == "seen" && v >= 0 && v < BigData::kTutorials) u.m_BigData.m_TutorialSeen[v] = 1;
    else return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: story_save <from folder> <to folder> <asset folder> <name>=<value>...\n");
        return 2;
    }
    vx::FileUtils::instance().setAssetRoot(argv[3]);
    vx::FileUtils::instance().setWritablePath(std::string(argv[1]) + "/");
    auto user = std::make_unique<c_UserData>();
    user->Init();
    g_UserData = user.get();
    vx::Journal::get("save").clear();
    user->LoadUserData();
    if (!vx::Journal::get("save").contains("loaded")) {
        std::fprintf(stderr, "story_save: the save in %s does not load\n", argv[1]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        if (!apply(*user, argv[i])) {
            std::fprintf(stderr, "story_save: cannot set %s\n", argv[i]);
            return 2;
        }
    }
    std::error_code ignored;
    std::filesystem::create_directories(argv[2], ignored);
    std::filesystem::remove(std::string(argv[2]) + "/save.db", ignored);
    vx::FileUtils::instance().setWritablePath(std::string(argv[2]) + "/");
    vx::Journal::get("save").clear();
    user->SaveUserData();
    if (!vx::Journal::get("save").contains("saved")) {
        std::fprintf(stderr, "story_save: the changed save was not written in %s\n", argv[2]);
        return 1;
    }
    return 0;
}
