// Cost of reading every catalogue of a large world when the gameplay scene is built, against the
// least work any reader must do for the same files.
//
// The world, written once to a temporary asset folder: 1,000 objects, 6,000 object spawns on ten
// maps, 50 seed slots, 200 plans; 150 monsters with drops and tiles, 6,000 monster spawns; 1,000
// quests with conditions, rewards and locations, 150 NPCs with quests and shops; 50 tutorial pages
// and 250 hints (about 3 MB of text).
//
//   BM_Limit           the limit: each file read the plainest way (open, fstat, one read() into a
//                      new buffer of its size) and parsed by the XML reader alone, nothing built.
//                      No engine code.
//   BM_ReadCatalogues  the scene's readers: objects, monsters, tutorials, hints, quests and NPCs, in
//                      the order the scene reads them, into a fresh scene (its release not timed).
//
// ratio_to_limit (BM_ReadCatalogues): each iteration runs the readers and the limit one after the
// other and times both, so the two see the same machine at the same moment; the ratio is the median
// of the readers' times over the median of the limit's. The target is 2 or below.
#include <benchmark/benchmark.h>

#include "BenchText.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "base/Director.h"
#include "game/c_Game.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

namespace {

using Clock = std::chrono::steady_clock;

// The order is shared with the texts array in setUp, which pairs the two by index, so an added or
// moved name needs the same change there. BM_Limit also takes the array's length as the number of
// files that must parse.
const char* const kFiles[] = {"tolm_scenes/objects.data", "tolm_scenes/monsters.data", "tolm_scenes/tutorial.data",
                              "tolm_scenes/help.data", "tolm_scenes/NPC.data"};
// Absolute folder of the generated world. setUp fills it in, limitOnce builds its paths from it,
// and main deletes it at the end.
std::string g_dir;
size_t g_bytes = 0;

// Every value comes from the loop index by arithmetic, so two runs write identical text. Each add
// call must stay below 512 characters, because Text cuts longer output and the XML would break.
std::string objectsFile() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <Objects>\n");
    // For id 45: Type 45 % 26 = 19, Max 5 because 45 divides by 3, Rank 3, Progress 1, GiveAmount
    // 1, and both optional parts appear because 45 divides by 5 and by 9.
    for (int id = 0; id < 1000; ++id)
        t.add("    <Object id=\"%d\" Resource=\"item_%d\" Label=\"obj_%d\" description=\"obj_%d_desc\" Type=\"%d\" "
              "Max=\"%d\" Rank=\"%d\" Progress=\"%d\" ProgressType=\"gather\" GiveAmount=\"%d\"%s%s/>\n",
              id, id, id, id, id % 26, id % 3 ? -1 : 5, id % 7, id % 4, 1 + id % 3, id % 5 ? "" : " block=\"true\"",
              id % 9 ? "" : " WorkbenchTool=\"0\" heal=\"20\"");
    t.add("  </Objects>\n");
    for (int map = 0; map < 10; ++map) {
        t.add("  <Spawns map=\"map_%d\">\n", map);
        for (int i = 0; i < 600; ++i) {
            // Spawn ids run on across the maps: map 3 with i = 20 gives spawn 1820 of object 820.
            // Since 20 divides by 4, that one gets a random area with two possible tiles instead
            // of a fixed position.
            const int id = map * 600 + i;
            if (i % 4 == 0)
                t.add("    <Spawn id=\"%d\" ObjectId=\"%d\" timer=\"90\" posRandom=\"true\" topleftX=\"3\" topleftY=\"3\" "
                      "bottomrightX=\"40\" bottomrightY=\"40\"><tilePossible id=\"tile_109\"/><tilePossible "
                      "id=\"tile_100\"/></Spawn>\n",
                      id, id % 1000);
            else
                t.add("    <Spawn id=\"%d\" ObjectId=\"%d\" posX=\"%d\" posY=\"%d\" timer=\"300\"/>\n", id, id % 1000,
                      i % 170, i / 4);
        }
        t.add("  </Spawns>\n");
    }
    t.add("  <seeds>\n");
    for (int id = 0; id < 50; ++id) t.add("    <seed id=\"%d\"/>\n", id);
    t.add("  </seeds>\n  <plans>\n");
    // The products stay on existing objects: plan 199 creates object 995 and needs objects 393
    // (1393 % 1000) and 189 (2189 % 1000).
    for (int id = 0; id < 200; ++id)
        t.add("    <plan id=\"%d\" name=\"obj_%d\" create=\"%d\" createAmount=\"%d\"><ingredient id=\"%d\" Nb=\"2\"/>"
              "<ingredient id=\"%d\" Nb=\"1\"/></plan>\n",
              id, id * 5, id * 5, 1 + id % 2, (id * 7) % 1000, (id * 11) % 1000);
    t.add("  </plans>\n</root>\n");
    return t.s;
}

std::string monstersFile() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <Monsters>\n");
    // HP runs from -4 to 5 and Damage from -2 to 2, so the reader meets negative numbers as well
    // as positive ones.
    for (int id = 0; id < 150; ++id)
        t.add("    <Monster id=\"%d\" Resource=\"mon_%d\" MovementResource=\"mon_%d_move\" Label=\"mon_%d\" Level=\"%d\" "
              "HP=\"%d\" Damage=\"%d\" Coin=\"%d\" Progress=\"2\" Speed=\"3\" animationSpeed=\"0.2\" "
              "animationSpeedMove=\"0.1\" attacksound=\"mon_hit\">\n      <drop id=\"%d\" chance=\"50\" Nb=\"2\"/>\n"
              "      <tilePossible id=\"tile_100\"/><tilePossible id=\"tile_102\"/>\n    </Monster>\n",
              id, id, id, id, 1 + id % 30, id % 10 - 4, id % 5 - 2, id % 6, (id * 3) % 1000);
    t.add("  </Monsters>\n");
    for (int map = 0; map < 10; ++map) {
        t.add("  <Spawns map=\"map_%d\">\n", map);
        for (int i = 0; i < 600; ++i) {
            // These ids start again at 0, apart from the object spawns. With 600 spawns to a map
            // and 150 monsters, each map holds every monster four times, and every fifth spawn
            // carries the night attribute.
            const int id = map * 600 + i;
            t.add("    <Spawn id=\"%d\" MonsterId=\"%d\" timer=\"120\" posRandom=\"true\" topleftX=\"10\" topleftY=\"10\" "
                  "bottomrightX=\"60\" bottomrightY=\"60\"%s/>\n",
                  id, id % 150, i % 5 ? "" : " Time=\"night\"");
        }
        t.add("  </Spawns>\n");
    }
    t.add("</root>\n");
    return t.s;
}

std::string npcFile() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <Quests>\n");
    for (int id = 0; id < 1000; ++id) {
        // The expression id % 3 * 5 groups from the left, giving 0, 5 or 10. Odd ids get the extra
        // name attribute.
        t.add("    <Quest id=\"%d\" Text=\"q%d\"%s Next=\"-1\" Level=\"%d\" Progress=\"%d\">\n", id, id,
              id % 2 ? " name=\"q_name\"" : "", id % 30, id % 3 * 5);
        // Each quest depends on the one before it, and the modulo closes the ring: quest 1 asks
        // for quest 0, and quest 0 for quest 999.
        t.add("      <Condition Type=\"QuestCompleted\" Value=\"%d\"/>\n", (id + 999) % 1000);
        t.add("      <Condition Type=\"OwnItem\" Value=\"%d\" Quantity=\"%d\"/>\n", (id * 13) % 1000, 1 + id % 4);
        t.add("      <Location X=\"%d\" Y=\"%d\" Size=\"2\"/>\n      <Reward ObjectID=\"%d\" Quantity=\"%d\"/>\n", id % 180,
              id / 6, (id * 17) % 1000, 1 + id % 9);
        t.add("    </Quest>\n");
    }
    t.add("  </Quests>\n  <Npcs>\n");
    for (int id = 0; id < 150; ++id) {
        t.add("    <NPC id=\"%d\" Resource=\"npc_%d\" Name=\"npc_%d\" Bubble=\"left\" MapID=\"%d\" MainMapLocationX=\"%d\" "
              "MainMapLocationY=\"%d\" Currency=\"150\">\n",
              id, id, id, id % 20, id % 180, id % 90);
        if (id % 5 == 0) t.add("      <Shop item=\"%d\" cost=\"5\"/><Shop item=\"%d\" cost=\"9\"/>\n", id, id + 1);
        // Six consecutive quests per NPC, without overlap: NPC 0 has 0 to 5 and NPC 149 has 894 to
        // 899. Quests 900 to 999 therefore belong to no NPC.
        for (int q = 0; q < 6; ++q) t.add("      <Quest id=\"%d\"/>\n", (id * 6 + q) % 1000);
        t.add("    </NPC>\n");
    }
    t.add("  </Npcs>\n</root>\n");
    return t.s;
}

std::string tutorialFile() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <tutorials>\n");
    for (int id = 0; id < 50; ++id)
        t.add("    <tutorial id=\"%d\" Next=\"-1\" posY=\"%d\"><text value=\"tut%d\"/><trigger name=\"firstpickup\" "
              "value=\"%d\"/></tutorial>\n",
              id, id * 3, id, id * 10);
    t.add("  </tutorials>\n</root>\n");
    return t.s;
}

std::string helpFile() {
    Text t;
    t.add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <helps>\n");
    // The references stay inside the generated world: hint 249 names quest 747 and object 498.
    for (int id = 0; id < 250; ++id)
        t.add("    <help id=\"%d\"><text1 value=\"help_%d_1\"/><text2 value=\"help_%d_2\"/><trigger type=\"Quest\" "
              "value=\"%d\"/><completed type=\"Object\" value=\"%d\"/><Location X=\"%d\" Y=\"%d\" Size=\"1\"/></help>\n",
              id, id, id, id * 3, id * 2, id % 180, id % 90);
    t.add("  </helps>\n</root>\n");
    return t.s;
}

bool setUp() {
    namespace fs = std::filesystem;
    g_dir = (fs::temp_directory_path() / ("vantor_bench_catalogue_" + std::to_string(::getpid()))).string();
    fs::create_directories(g_dir + "/tolm_scenes");
    vx::FileUtils& files = vx::FileUtils::instance();
    // Root and writable path are the same folder, so the relative names in kFiles lead the engine
    // to the files written below.
    files.setAssetRoot(g_dir);
    files.setWritablePath(g_dir);
    const std::string texts[] = {objectsFile(), monstersFile(), tutorialFile(), helpFile(), npcFile()};
    for (size_t i = 0; i < std::size(kFiles); ++i) {
        // No terminating NUL is copied, so g_bytes adds up to the exact size of the files on disk.
        std::vector<uint8_t> bytes(texts[i].begin(), texts[i].end());
        if (!files.writeDataToFile(bytes, g_dir + "/" + kFiles[i])) return false;
        g_bytes += bytes.size();
    }
    return true;
}

// The limit's work: every file read and parsed; the number of files that parsed to a root.
size_t limitOnce() {
    // A file that cannot be opened or is read short is skipped and lowers this count, which is how
    // BM_Limit notices it.
    size_t roots = 0;
    for (const char* file : kFiles) {
        const int fd = ::open((g_dir + "/" + file).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        ::fstat(fd, &st);
        const auto size = static_cast<size_t>(st.st_size);
        // The extra byte is for the terminator the parser needs. A plain new char[] leaves the
        // buffer unset, so no time goes into clearing bytes that read() overwrites.
        std::unique_ptr<char[]> text(new char[size + 1]);
        const ssize_t got = ::read(fd, text.get(), size);
        ::close(fd);
        if (got != static_cast<ssize_t>(size)) continue;
        text[size] = '\0';
        // rapidxml parses in place: it writes into the buffer and its nodes point there. The
        // buffer is declared before the document and so outlives it.
        rapidxml::xml_document<> doc;
        doc.parse<0>(text.get());
        // With flags 0 the XML declaration makes no node, so the first node is the root element.
        roots += doc.first_node() != nullptr;
    }
    return roots;
}

void BM_Limit(benchmark::State& state) {
    // One untimed pass proves that all files are readable before any figure is reported.
    if (limitOnce() != std::size(kFiles)) {
        state.SkipWithError("the limit could not read and parse every file");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(limitOnce());
    state.counters["text_bytes"] = static_cast<double>(g_bytes);
}
BENCHMARK(BM_Limit)->Unit(benchmark::kMillisecond);

// Sorts the caller's samples in place. An even count yields the upper of the two middle values: 1,
// 2, 3, 4 gives 3. No samples give 0, which the ratio's guard against division by zero relies on.
double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_ReadCatalogues(benchmark::State& state) {
    std::vector<double> reads, limits;
    size_t records = 0;
    for (auto _ : state) {
        // A new scene per iteration means the readers always start from empty containers. It is
        // built before t0, so read_ms leaves its construction out, though the harness's own clock
        // is already running.
        auto* game = new c_Game("game");
        g_Game = game;
        const auto t0 = Clock::now();
        game->InitObjects();
        game->InitMonsters();
        game->LoadTutorials();
        game->LoadHelp();
        game->InitNPCs();
        const auto t1 = Clock::now();
        // Pausing affects only the harness's clock. The medians come from the Clock readings,
        // which continue through the pause.
        state.PauseTiming();
        benchmark::DoNotOptimize(limitOnce());
        const auto t2 = Clock::now();
        reads.push_back(std::chrono::duration<double>(t1 - t0).count());
        limits.push_back(std::chrono::duration<double>(t2 - t1).count());
        // Counted before the release below destroys the containers. Each iteration overwrites the
        // total, so the check after the loop sees the last one.
        records = game->m_Objects.size() + game->m_Monsters.size() + game->m_Quests.size() + game->m_NPCs.size() +
                  game->m_Tutorials.size() + game->m_Helps.size() + game->m_Recipes.size() + game->m_Seeds.size();
        // Spawns are held in buckets, so their number is the sum of the bucket sizes.
        for (const auto& bucket : game->m_ObjectSpawns) records += bucket.size();
        for (const auto& bucket : game->m_MonsterSpawns) records += bucket.size();
        // The global is cleared only after the release, so it still points at the scene while that
        // is torn down.
        game->release();
        g_Game = nullptr;
        state.ResumeTiming();
    }
    const double read = median(reads), limit = median(limits);
    state.counters["ratio_to_limit"] = limit > 0 ? read / limit : 0;
    state.counters["read_ms"] = read * 1e3;
    state.counters["limit_ms"] = limit * 1e3;
    state.counters["records"] = static_cast<double>(records);
    // The terms are objects, object spawns, seeds, plans, monsters, monster spawns, quests, NPCs,
    // tutorials and hints, 14,850 together. Changing a loop count in a generator means changing
    // its term here.
    if (records != 1000 + 6000 + 50 + 200 + 150 + 6000 + 1000 + 150 + 50 + 250)
        state.SkipWithError("the world did not read whole");
}
BENCHMARK(BM_ReadCatalogues)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        std::fprintf(stderr, "catalogue_read: could not write the catalogue files\n");
        return 1;
    }
    // Called for its effect of creating the director, which destroyInstance ends after the
    // benchmarks.
    vx::Director::getInstance();
    auto* user = new c_UserData();
    user->Init();
    g_UserData = user;
    std::printf("catalogue_read: %zu text bytes in five files\n", g_bytes);
    // Takes the benchmark flags out of the arguments, so it has to precede the run they configure.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before the delete so that the global never points at a freed object.
    g_UserData = nullptr;
    delete user;
    vx::Director::destroyInstance();
    // limitOnce reopens the files on every call, so the folder can go only once all benchmarks
    // have run.
    std::filesystem::remove_all(g_dir);
    return 0;
}
