// Writes and reads saves for the checks between builds of different processors.
//   save_portable write <folder> <asset folder>   saves the known state
//   save_portable check <folder> <asset folder>   loads the save and compares it with the known state
//   save_portable dump <folder> <asset folder>    loads the save and prints its text and world block
//                                                 (its hash, and what scenarios check of it)
// The known state holds what 32-bit and 64-bit builds could read differently: 64-bit numbers past
// 2^32, a time past 2038, fractions, UTF-8 text, and every kind of array of the world block.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CrashState.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

void makeState(c_UserData& u) {
    MakeCrashState(u, 4243);
    u.NetorkPlayerID = 0x8123456789ABCDEFull;
    u.LastBackup = 4102444800;  // 2100-01-01
    u.CandleTimeLeft = 77.125;
    u.LeftButtonPosition = 0.3;
    u.AccountID = "compte-\xC3\xA9t\xC3\xA9";
    u.MiniMapPins.push_back({-7, 12, 2, "\xC3\xA9p\xC3\xA9" "e \xE2\x80\xA2 \xD0\xBC\xD0\xB5\xD1\x87"});
    for (int i = 0; i < BigData::kQuests; i += 3) u.m_BigData.m_QuestCompleted[i] = 1;
    for (int i = 0; i < BigData::kObjects; i += 7) u.m_BigData.m_NbInventory[i] = static_cast<int16_t>(i % 40);
}

std::string xmlOf(const c_UserData& u) {
    int n = 0;
    std::unique_ptr<char[]> text(u.GenerateXML(n));
    return std::string(text.get(), static_cast<size_t>(n));
}

// What scenarios check of the world block, one line each: "owned" the objects ever owned with their
// counts, "killed" the kills by monster type, "quests", "conditions" and "tutorials" the ids set.
std::string worldLines(const BigData& b) {
    std::string out;
    auto line = [&](const char* name, auto&& each) {
        out += name;
        out += ':';
        each();
        out += '\n';
    };
    auto pair = [&](int id, int n) { out += ' ' + std::to_string(id) + '=' + std::to_string(n); };
    auto ids = [&](const uint8_t* set, int size) {
        for (int i = 0; i < size; ++i)
            if (set[i]) out += ' ' + std::to_string(i);
    };
    line("owned", [&] {
        for (int i = 0; i < BigData::kObjects; ++i)
            if (b.m_NbInventory[i] != -1) pair(i, b.m_NbInventory[i]);
    });
    line("killed", [&] {
        for (int i = 0; i < BigData::kMonsters; ++i)
            if (b.m_MonsterKilled[i]) pair(i, b.m_MonsterKilled[i]);
    });
    line("quests", [&] { ids(b.m_QuestCompleted, BigData::kQuests); });
    line("conditions", [&] { ids(b.m_Conditions, BigData::kConditions); });
    line("tutorials", [&] { ids(b.m_TutorialSeen, BigData::kTutorials); });
    return out;
}

// FNV-1a of the world block, which the dump prints in place of its 450 KB.
uint64_t hashOf(const BigData& b) {
    uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof b; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Loads the save of the folder into `u`; false when it does not load.
bool load(c_UserData& u) {
    g_UserData = &u;
    vx::Journal::get("save").clear();
    u.LoadUserData();
    return vx::Journal::get("save").contains("loaded") && u.ValidUserData(&u);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: save_portable write|check|dump <folder> <asset folder>\n");
        return 2;
    }
    const std::string mode = argv[1];
    vx::FileUtils::instance().setWritablePath(argv[2]);
    vx::FileUtils::instance().setAssetRoot(argv[3]);
    auto user = std::make_unique<c_UserData>();
    user->Init();
    g_UserData = user.get();
    if (mode == "write") {
        makeState(*user);
        user->SaveUserData();
        if (!vx::Journal::get("save").contains("saved")) {
            std::fprintf(stderr, "save_portable: the state was not saved in %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (mode != "check" && mode != "dump") {
        std::fprintf(stderr, "save_portable: unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (!load(*user)) {
        std::fprintf(stderr, "save_portable: the save in %s does not load\n", argv[2]);
        return 1;
    }
    if (mode == "dump") {
        std::printf("%s\nworld block %016" PRIx64 "\n%s", xmlOf(*user).c_str(), hashOf(user->m_BigData),
                    worldLines(user->m_BigData).c_str());
        return 0;
    }
    auto expected = std::make_unique<c_UserData>();
    expected->Init();
    makeState(*expected);
    const std::string got = xmlOf(*user), want = xmlOf(*expected);
    bool same = true;
    if (got != want) {
        std::fprintf(stderr, "save_portable: the save text differs\n--- loaded\n%s\n--- saved\n%s\n", got.c_str(),
                     want.c_str());
        same = false;
    }
    if (std::memcmp(&user->m_BigData, &expected->m_BigData, sizeof(BigData)) != 0) {
        const auto* a = reinterpret_cast<const unsigned char*>(&user->m_BigData);
        const auto* b = reinterpret_cast<const unsigned char*>(&expected->m_BigData);
        size_t at = 0;
        while (a[at] == b[at]) ++at;
        std::fprintf(stderr, "save_portable: the world block differs from byte %zu on\n", at);
        same = false;
    }
    if (same) std::printf("save_portable: the save holds the state written\n");
    return same ? 0 : 1;
}
