// Cost of building the largest shipped screen from its layout file, against parsing that file alone.
//
//   BM_ParseOnly    the least any reader must do: the XML parse of the file's text in place.
//   BM_BuildScreen  what opening the screen costs: a c_Menu built from the same text (parse, every
//                   button, label and clipper made and placed, the sounds registered, texts looked up,
//                   fonts and frames set), then the screen released.
//
// The largest layout is the one with the most widgets among tolm_scenes/*.data of the asset root, read
// with every sheet loaded, the text catalogue filled and the sound registry in place, as in play.
// ratio_to_parse: per-build wall time divided by the per-parse wall time measured in main().
#include <benchmark/benchmark.h>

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
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string g_Name;
std::string g_Text;
int g_Widgets = 0;
double g_ParseSeconds = 0;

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
    vx::Director::getInstance()->setFrameSize(1280, 720);
    g_GlobalScalingInterface = 1;
    vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
    const fs::path root = VANTOR_ASSET_DIR;
    for (const auto& e : fs::directory_iterator(root / "tolm_res"))
        if (e.path().extension() == ".plist")
            vx::SpriteFrameCache::instance().addSpriteFramesWithFile("tolm_res/" + e.path().filename().string());
    g_Localization = new c_Localization();
    g_Localization->Load(0);
    g_Resources = new c_Resources();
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

double measureParse() {
    std::vector<char> buf;
    const int rounds = 2000;
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        buf.assign(g_Text.begin(), g_Text.end());
        buf.push_back('\0');
        rapidxml::xml_document<> doc;
        doc.parse<0>(buf.data());
        benchmark::DoNotOptimize(doc.first_node());
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / rounds;
}

void BM_ParseOnly(benchmark::State& state) {
    std::vector<char> buf;
    for (auto _ : state) {
        buf.assign(g_Text.begin(), g_Text.end());
        buf.push_back('\0');
        rapidxml::xml_document<> doc;
        doc.parse<0>(buf.data());
        benchmark::DoNotOptimize(doc.first_node());
    }
}

void BM_BuildScreen(benchmark::State& state) {
    std::vector<char> buf;
    auto t0 = Clock::now();
    for (auto _ : state) {
        buf.assign(g_Text.begin(), g_Text.end());
        buf.push_back('\0');
        c_Menu* menu = new c_Menu(g_Name.c_str());
        menu->BuildFromText(buf.data());
        benchmark::DoNotOptimize(menu->m_Buttons.data());
        menu->release();
        vx::AutoreleasePool::instance().drain();
    }
    const double perBuild = std::chrono::duration<double>(Clock::now() - t0).count() /
                            static_cast<double>(state.iterations());
    state.counters["widgets"] = g_Widgets;
    state.counters["ratio_to_parse"] = g_ParseSeconds > 0 ? perBuild / g_ParseSeconds : 0;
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
    g_ParseSeconds = measureParse();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("layout_build: \"%s\" (%d widgets), parse %.1f us\n", g_Name.c_str(), g_Widgets, g_ParseSeconds * 1e6);
    delete g_Resources;
    g_Resources = nullptr;
    delete g_Localization;
    g_Localization = nullptr;
    vx::SpriteFrameCache::instance().removeAll();
    vx::Director::destroyInstance();
    return 0;
}
