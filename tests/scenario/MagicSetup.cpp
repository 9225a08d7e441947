// Prepares the save of the magic scenarios from the save a new game leaves: the hero has reached
// level 3 (8 MP, full), has been given the scroll of swiftness (its run spell learned, as a scroll is
// learned when it is obtained) and the moonstone amulet, and has done Tobin's first tasks, so that
// chasing off the three slimes is the next task he pays for.
//   magic_setup <save folder> <asset folder>
#include <cstdio>
#include <memory>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

constexpr int kScroll = 185, kRunSpell = 0, kAmulet = 500;
constexpr int kSlime = 1;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: magic_setup <save folder> <asset folder>\n");
        return 2;
    }
    vx::FileUtils::instance().setWritablePath(std::string(argv[1]) + "/");
    vx::FileUtils::instance().setAssetRoot(argv[2]);
    auto user = std::make_unique<c_UserData>();
    user->Init();
    g_UserData = user.get();
    vx::Journal::get("save").clear();
    user->LoadUserData();
    if (!vx::Journal::get("save").contains("loaded")) {
        std::fprintf(stderr, "magic_setup: the save in %s does not load\n", argv[1]);
        return 1;
    }
    user->Level = 3;
    user->Exp = 120;
    user->MaxMP = 8;
    user->MP = 8;
    user->AddInventory(kScroll, 0, true);
    user->SetSpellKnown(kRunSpell);
    user->AddInventory(kAmulet, 1, true);
    for (int quest : {830, 831, 832}) user->m_BigData.m_QuestCompleted[quest] = 1;
    user->m_BigData.m_MonsterKilled[kSlime] = 3;
    vx::Journal::get("save").clear();
    user->SaveUserData();
    if (!vx::Journal::get("save").contains("saved")) {
        std::fprintf(stderr, "magic_setup: the save in %s was not written\n", argv[1]);
        return 1;
    }
    std::printf("magic_setup: level 3, scroll %d and amulet %d given\n", kScroll, kAmulet);
    return 0;
}
