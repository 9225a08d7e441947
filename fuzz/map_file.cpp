// The map file reader and the map built from what it accepts, over any text: reading never crashes;
// an accepted file gives a grid the map's rules can walk without leaving it (every cell holds a
// tile, condition tiles, exits and NPCs lie inside), and the condition swap and the grid edits work
// on it. The reading that hands out cells while it reads on its own thread gives the same records
// and problems as the reading that reads all at once, and a cell it has handed out never changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

#include "base/Director.h"
#include "base/Log.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "platform/FileUtils.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapFile.h"
#include "world/c_Tile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string describe(const s_MapFileTile& t) {
    std::string s = t.name ? std::string(t.name, t.nameSize) : "-";
    s += ' ' + std::to_string(t.column) + ',' + std::to_string(t.row) + ' ' + std::to_string(t.block) + ' ' +
         std::to_string(t.number) + ' ' + std::to_string(t.imageAt);
    return s;
}

// The streamed reading of `text` against `whole`, the text read at once.
void checkStreamed(const std::string& text, const c_MapFile& whole) {
    c_MapFile streamed;
    check(streamed.BeginText("fuzzmap", text, 3) == whole.Usable());
    std::vector<std::string> handedOut;
    const size_t cells = static_cast<size_t>(streamed.sizeX) * static_cast<size_t>(streamed.sizeY);
    while (handedOut.size() < cells) {
        const size_t ready = streamed.CellsRead(handedOut.size());
        check(ready <= cells);
        if (ready <= handedOut.size()) break;
        for (size_t i = handedOut.size(); i < ready; ++i) handedOut.push_back(describe(streamed.Cells()[i]));
    }
    streamed.Finish();
    check(streamed.Usable() == whole.Usable() && streamed.Why() == whole.Why());
    check(streamed.Problems() == whole.Problems());
    check(streamed.m_Tiles.size() == whole.m_Tiles.size() && handedOut.size() == whole.m_Tiles.size());
    for (size_t i = 0; i < whole.m_Tiles.size(); ++i) {
        check(describe(whole.m_Tiles[i]) == handedOut[i]);
        check(describe(streamed.m_Tiles[i]) == handedOut[i]);
    }
    check(streamed.m_Layer2.size() == whole.m_Layer2.size() && streamed.m_Conditions.size() == whole.m_Conditions.size() &&
          streamed.m_Transitions.size() == whole.m_Transitions.size() && streamed.m_NPCs.size() == whole.m_NPCs.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static c_UserData* user = [] {
        // One shipped map, so that exits to it are kept.
        char folder[] = "/tmp/vantor-fuzz-map-XXXXXX";
        const std::string root = mkdtemp(folder) ? folder : "/tmp";
        vx::FileUtils::instance().setAssetRoot(root);
        vx::FileUtils::instance().setWritablePath(root);
        vx::FileUtils::instance().createDirectories(root + "/tolm_scenes/tolm_maps");
        const std::string map = "<root><tiles sizeX=\"1\" sizeY=\"1\"><tile name=\"tile_1\"/></tiles></root>";
        vx::FileUtils::instance().writeDataToFile(std::vector<uint8_t>(map.begin(), map.end()),
                                                  root + "/tolm_scenes/tolm_maps/mainmap.data");
        vx::Director::getInstance();
        auto* u = new c_UserData();
        u->Init();
        return u;
    }();
    g_UserData = user;
    const std::string text(reinterpret_cast<const char*>(data), size);

    c_MapFile file;
    const bool usable = file.Read("fuzzmap", text, 3);
    if (usable) {
        check(file.sizeX >= 1 && file.sizeX <= c_MapFile::kMaxSide && file.sizeY >= 1 &&
              file.sizeY <= c_MapFile::kMaxSide);
        check(file.m_Tiles.size() == static_cast<size_t>(file.sizeX * file.sizeY));
        for (const s_MapFileCondition& c : file.m_Conditions)
            check(c.column >= 0 && c.column < file.sizeX && c.row >= 0 && c.row < file.sizeY && !c.conditions.empty());
        for (const s_MapFileNPC& n : file.m_NPCs) check(n.id >= 0 && n.id < 3);
    }
    checkStreamed(text, file);
    // Large grids are read above; building them only repeats the same cells.
    if (!usable || file.sizeX * file.sizeY > 64 * 64) {
        vx::Journal::get("stats").clear();
        return 0;
    }

    auto* game = new c_Game("game");
    g_Game = game;
    for (int i = 0; i < 3; ++i) {
        auto* n = new c_NPC(i);
        n->Init("npc", "name", "left", 0, 0, 150);
        game->m_NPCs.push_back(n);
    }
    auto* stone = new c_ObjectList(5);
    stone->Init("stone", "", "stone", 5, 0, false, -1, -1, true, false, false, "", 0);
    stone->offsetY = -1;
    game->m_Objects.try_emplace(5, stone);
    auto* player = new c_Player();
    g_Player = player;
    // Some conditions set, so condition tiles are swapped in.
    for (int c = 0; c < BigData::kConditions; c += 3) user->m_BigData.m_Conditions[c] = 1;

    auto* map = new c_Map("fuzzmap");
    game->m_CurrentMap = map;
    check(map->InitWithText(text));
    check(map->tiles.size() == static_cast<size_t>(map->sizeX * map->sizeY));
    check(map->layer2.size() == map->tiles.size());
    for (c_Tile* t : map->tiles) {
        check(t != nullptr);
        for (int d = -1; d < 4; ++d) (void)t->GetBoundingBox(d);
    }
    for (int i = 0; i < 3; ++i) map->SetConditionsTiles(-1, -1, false);
    const int w = map->sizeX, h = map->sizeY;
    for (auto [c, r] : {std::pair{0, 0}, {w - 1, h - 1}, {w, 0}, {0, h}, {-1, -1}, {w / 2, h / 2}}) {
        map->ReplaceTile(c, r, "12", 1);
        map->CreateNewObject(nullptr, stone, c, r, 2);
        map->CreateTileLayer2(c, r + 1, "13");
        map->RemoveTile2(c, r - 1);
    }
    (void)map->GetConditionObject();
    (void)map->GetConditionSpell();

    game->m_CurrentMap = nullptr;
    map->release();
    delete player;
    g_Player = nullptr;
    game->release();
    g_Game = nullptr;
    // What the frame loop would free at the end of the frame, the statistics and the state of this
    // input must not leak into the next.
    vx::AutoreleasePool::instance().drain();
    vx::Journal::get("stats").clear();
    user->Init();
    return 0;
}
