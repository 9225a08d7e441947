// Cost of building the largest shipped screen from its layout file, against parsing that file alone.
//
//   BM_ParseOnly    the least any reader must do: the XML parse of the file's text in place.
//   BM_BuildScreen  what opening the screen costs: a c_Menu built from the same text (parse, every
//                   button, label and clipper made and placed, the sounds registered, texts looked up,
//                   fonts and frames set), then the screen released.
//
// The largest layout is the one with the most widgets among tolm_scenes/*.data of the asset root, read
// with every sheet loaded, the text catalogue filled and the sound registry in place, as in play.
// ratio_to_parse (BM_BuildScreen): each iteration builds the screen and then parses the same text
// alone, timing both, so the two see the same machine at the same moment; the ratio is the median
// of the build times over the median of the parse times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "base/Director.h"
#include "base/Ref.h"
#include "app/Vantor.h"
#include "core/c_Localization.h"
#include "core/c_Resources.h"
#include "core/ui/c_Menu.h"
#include "ShippedScreens.h"
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string g_Name;
std::string g_Text;
int g_Widgets = 0;

int countWidgets(std::string text) {
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(text.data());
    } catch (const rapidxml::parse_error&) {
        return -1;
    }
    auto* root = doc.first_node("root");
    if (!root) return 0;
    int n = 0;
    for (const char* section : {"buttons", "texts"})
        if (auto* s = root->first_node(section))
            for (auto* e = s->first_node(); e; e = e->next_sibling()) ++n;
    return n;
}

bool setUp(std::string& error) {
    LoadShippedScreens();
    const fs::path root = VANTOR_ASSET_DIR;
    for (const auto& e : fs::directory_iterator(root / "tolm_scenes")) {
        const std::string file = e.path().filename().string();
        if (e.path().extension() != ".data" || file == "text.data" || file == "game.data") continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(f)), {});
        int n = countWidgets(text);
        if (n > g_Widgets) g_Widgets = n, g_Name = e.path().stem().string(), g_Text = text;
    }
    if (g_Name.empty()) error = "no layout under " + (root / "tolm_scenes").string();
    return !g_Name.empty();
}

// The baseline's work: a copy of the text parsed in place.
void parseOnce(std::vector<char>& buf) {
    buf.assign(g_Text.begin(), g_Text.end());
    buf.push_back('\0');
    rapidxml::xml_document<> doc;
    doc.parse<0>(buf.data());
    benchmark::DoNotOptimize(doc.first_node());
}

void BM_ParseOnly(benchmark::State& state) {
    std::vector<char> buf;
    for (auto _ : state) parseOnce(buf);
}

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_BuildScreen(benchmark::State& state) {
    std::vector<char> buf, parseBuf;
    std::vector<double> builds, parses;
    builds.reserve(1 << 16);
    parses.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        buf.assign(g_Text.begin(), g_Text.end());
        buf.push_back('\0');
        c_Menu* menu = new c_Menu(g_Name.c_str());
        menu->BuildFromText(buf.data());
        benchmark::DoNotOptimize(menu->m_Buttons.data());
        menu->release();
        vx::AutoreleasePool::instance().drain();
        const auto t1 = Clock::now();
        state.PauseTiming();
        const auto t2 = Clock::now();
        parseOnce(parseBuf);
        const auto t3 = Clock::now();
        builds.push_back(std::chrono::duration<double>(t1 - t0).count());
        parses.push_back(std::chrono::duration<double>(t3 - t2).count());
        state.ResumeTiming();
    }
    const double build = median(builds), parse = median(parses);
    state.counters["widgets"] = g_Widgets;
    state.counters["build_us"] = build * 1e6;
    state.counters["parse_us"] = parse * 1e6;
    state.counters["ratio_to_parse"] = parse > 0 ? build / parse : 0;
    state.SetLabel(g_Name);
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BuildScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string error;
    if (!setUp(error)) {
        std::fprintf(stderr, "layout_build: %s\n", error.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("layout_build: \"%s\" (%d widgets)\n", g_Name.c_str(), g_Widgets);
    ReleaseShippedScreens();
    return 0;
}
