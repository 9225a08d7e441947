/*
 * Runs the scale calculation over a table of frame sizes and checks the byte scrambler against a
 * plain per-byte reference and a round trip. The scale cases work through globals: the Director's
 * frame size and g_UserData go in, and three scale values come out. Both inputs are therefore torn
 * down after a case. The scrambler tests need none of that state and work on local buffers.
 */
#include <gtest/gtest.h>

#include "base/Director.h"
#include "app/Vantor.h"
#include "core/c_DataFile.h"
#include "save/c_UserData.h"

namespace {

struct ScaleCase {
    int w, h;
    int ui, game, tile;          // without the zoom setting
    int zoomGame, zoomTile;      // with ZoomLevel 1
};

class Scales : public ::testing::TestWithParam<ScaleCase> {
protected:
    // Nulling the pointer matters as much as the delete: the next case makes its first calculation
    // without save data, which is how it gets the values without zoom.
    void TearDown() override {
        delete g_UserData;
        g_UserData = nullptr;
        vx::Director::destroyInstance();
    }
};

TEST_P(Scales, FollowTheVisibleSizeAndTheZoomSetting) {
    const ScaleCase& c = GetParam();
    vx::Director::getInstance()->setFrameSize(static_cast<float>(c.w), static_cast<float>(c.h));
    EXPECT_EQ(GetVisibleWidth(), c.w);
    EXPECT_EQ(GetVisibleHeight(), c.h);

    Vantor::CalculateScales();  // no save data yet: no zoom
    EXPECT_EQ(g_GlobalScalingInterface, c.ui);
    EXPECT_EQ(g_GlobalScalingGame, c.game);
    EXPECT_EQ(g_TileSize, c.tile);

    g_UserData = new c_UserData();
    g_UserData->ZoomLevel = 1;
    Vantor::CalculateScales();
    EXPECT_EQ(g_GlobalScalingInterface, c.ui);
    EXPECT_EQ(g_GlobalScalingGame, c.zoomGame);
    EXPECT_EQ(g_TileSize, c.zoomTile);

    // Computed afresh each time: the zoom is never applied twice.
    Vantor::CalculateScales();
    EXPECT_EQ(g_GlobalScalingGame, c.zoomGame);
    EXPECT_EQ(g_TileSize, c.zoomTile);
}

// The zoom shifts game scale and tile size together, so neither can be checked alone. At 1536x1024
// it takes the scale from 1 to 2 but the tile from 96 down to 64, and a tile's scaled size goes
// from 96 to 128.
INSTANTIATE_TEST_SUITE_P(Sizes, Scales,
                         ::testing::Values(ScaleCase{800, 480, 1, 1, 64, 1, 96}, ScaleCase{1280, 720, 1, 1, 64, 1, 96},
                                           ScaleCase{1472, 960, 1, 1, 64, 1, 96},
                                           ScaleCase{1536, 1024, 1, 1, 96, 2, 64},
                                           ScaleCase{1920, 1080, 2, 1, 96, 2, 64},
                                           ScaleCase{2400, 1080, 2, 2, 64, 2, 96},
                                           ScaleCase{2560, 1440, 2, 2, 64, 2, 96},
                                           ScaleCase{3840, 2160, 4, 2, 96, 3, 64},
                                           ScaleCase{7680, 4320, 4, 3, 96, 4, 64}));

TEST(Scrambler, MatchesThePerByteRuleOverSeveralPeriods) {
    // The scrambler works a period of its mask at a time; every byte must still get
    // key[i mod 203] * i * seed, across period boundaries and for a tail shorter than a period.
    const size_t n = 203 * 256 * 2 + 777;
    // Key index and byte index repeat together after 203 * 256 = 51968 bytes, as 203 and 256 share
    // no factor. The length covers two such periods plus 777 bytes.
    std::vector<uint8_t> data(n), want(n);
    for (size_t i = 0; i < n; ++i) data[i] = want[i] = static_cast<uint8_t>(i * 31 + 7);
    const char* key = c_DataFile::Key();
    for (int seed : {1, 171, 255, 300}) {
        std::vector<uint8_t> got = data;
        c_DataFile::Scramble(got.data(), got.size(), seed);
        // One byte of the seed takes part, so seed 300 must act as 44.
        const auto s = static_cast<uint8_t>(seed);
        for (size_t i = 0; i < n; ++i)
            want[i] = static_cast<uint8_t>(data[i] ^ static_cast<uint8_t>(static_cast<uint8_t>(key[i % 203]) *
                                                                          static_cast<uint8_t>(i) * s));
        ASSERT_EQ(got, want) << "seed " << seed;
    }
}

TEST(Scrambler, EncryptAndDecryptOfTheBootSceneRoundTrip) {
    std::string text = "<root><UserData Hp=\"30\"/></root>";
    std::vector<char> buf(text.begin(), text.end());
    const int32_t seed = 12345;
    Vantor::Encrypt(buf.data(), static_cast<int64_t>(buf.size()), seed);
    EXPECT_NE(std::string(buf.begin(), buf.end()), text);
    // The seed travels behind the data, low byte first: 12345 is 0x3039, so 0x39, 0x30, 0, 0 are
    // appended. DecryptData gets the length with these four bytes included.
    for (int i = 0; i < 4; ++i) buf.push_back(static_cast<char>((seed >> (8 * i)) & 0xff));
    Vantor::DecryptData(buf.data(), static_cast<int32_t>(buf.size()));
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + static_cast<long>(text.size())), text);
    char four[4] = {1, 2, 3, 4};
    // Four bytes are all trailer and no data, so there is nothing to decrypt.
    Vantor::DecryptData(four, 4);
    EXPECT_EQ(four[1], 2);
}

}  // namespace
