// The asset tools, run on this build's processor, generate what the host's build generates: the same
// files, byte for byte, but for two encodings the libraries choose by word size. A packed data file
// may take other matches (the compressor's match finder differs between 32-bit and 64-bit builds),
// so it must unpack to the same bytes; a font atlas may differ by one step of coverage in a few
// pixels (the rasteriser's arithmetic differs likewise), with the same glyph metrics file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/c_DataFile.h"
#include "render/Image.h"

namespace fs = std::filesystem;

namespace {

// The folders of the asset root that the build generates or copies.
const char* const kParts[] = {"tolm_scenes", "tolm_res", "tolm_fonts", "snd"};

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> out;
    for (const char* part : kParts) {
        if (!fs::is_directory(root / part)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / part))
            if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).generic_string());
    }
    return out;
}

std::vector<uint8_t> bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Why two atlases differ by more than the rasteriser's rounding; empty when they do not.
std::string atlasDifference(const fs::path& a, const fs::path& b) {
    vx::Image x, y;
    if (!x.initWithFile(a.string())) return x.error();
    if (!y.initWithFile(b.string())) return y.error();
    if (x.width() != y.width() || x.height() != y.height()) return "the atlases differ in size";
    size_t off = 0;
    const auto& p = x.pixels();
    const auto& q = y.pixels();
    for (size_t i = 0; i < p.size(); ++i) {
        const int d = std::abs(int{p[i]} - int{q[i]});
        if (d > 1) return "a channel differs by " + std::to_string(d) + " at byte " + std::to_string(i);
        off += d != 0;
    }
    if (off * 1000 > p.size()) return std::to_string(off) + " channels of " + std::to_string(p.size()) + " differ";
    return {};
}

}  // namespace

TEST(AssetsAcrossBuilds, TheToolsGenerateWhatTheHostBuildGenerates) {
    const fs::path here = VANTOR_ASSET_DIR, host = VANTOR_HOST_ASSET_DIR;
    const std::set<std::string> ours = filesUnder(here), theirs = filesUnder(host);
    ASSERT_FALSE(theirs.empty()) << "no assets in " << host << ": build the host's build first";
    EXPECT_EQ(ours, theirs);
    int identical = 0, unpackedSame = 0, atlasesClose = 0;
    for (const std::string& name : ours) {
        if (!theirs.count(name)) continue;
        const std::vector<uint8_t> a = bytesOf(here / name), b = bytesOf(host / name);
        if (a == b) {
            ++identical;
            continue;
        }
        const fs::path p(name);
        if (p.extension() == ".datac") {
            std::vector<uint8_t> ua, ub;
            std::string why;
            ASSERT_TRUE(c_DataFile::Unpack(a.data(), a.size(), ua, &why)) << name << ": " << why;
            ASSERT_TRUE(c_DataFile::Unpack(b.data(), b.size(), ub, &why)) << name << " (host): " << why;
            EXPECT_EQ(ua, ub) << name << " unpacks to other bytes";
            ++unpackedSame;
        } else if (p.extension() == ".png" && p.parent_path() == "tolm_fonts") {
            const std::string why = atlasDifference(here / name, host / name);
            EXPECT_TRUE(why.empty()) << name << ": " << why;
            ++atlasesClose;
        } else {
            ADD_FAILURE() << name << " differs from the host build's";
        }
    }
    std::printf("[ assets   ] %zu files: %d identical, %d packed files unpack the same, %d font atlases within "
                "rounding\n",
                ours.size(), identical, unpackedSame, atlasesClose);
}
