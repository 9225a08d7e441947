/*
 * Checks the packed data format from the inside out: the XOR scrambling by itself, then packing
 * and unpacking in memory, then loading by name from disk. A packed blob is a four-byte size, a
 * compressed block and a four-byte seed, with everything before the seed scrambled by it. The
 * loading tests write small files into a temporary asset root, ask for the plain name and tell
 * from the text which form was read. They also look at the shared "stats" journal, which is
 * cleared before each of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/Log.h"
#include "core/c_DataFile.h"
#include "platform/FileUtils.h"
#include "unit/platform/OddFiles.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// With seed 1, byte i is XORed with the low byte of i times key byte i, so byte 0 meets a zero
// mask.
TEST(Scrambler, ByteZeroStaysAndTheRestFollowTheKey) {
    uint8_t b[3] = {10, 20, 30};
    c_DataFile::Scramble(b, 3, 1);
    const char* k = c_DataFile::Key();
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[1], static_cast<uint8_t>(20 ^ static_cast<uint8_t>(k[1])));
    EXPECT_EQ(b[2], static_cast<uint8_t>(30 ^ static_cast<uint8_t>(2 * static_cast<uint8_t>(k[2]))));
    c_DataFile::Scramble(b, 3, 1);  // self-inverse
    EXPECT_EQ(b[1], 20);
    EXPECT_EQ(b[2], 30);
}

TEST(Scrambler, OnlyTheSeedsLowByteCounts) {
    // 300 bytes run past the end of the key, so positions beyond its length are covered too.
    std::vector<uint8_t> a(300, 0x5a), b = a, c = a;
    c_DataFile::Scramble(a.data(), a.size(), 256);  // low byte 0: identity
    EXPECT_EQ(a, c);
    c_DataFile::Scramble(b.data(), b.size(), 7);
    // 7 + 512 is 0x207, whose low byte is 7 again; c still holds the original bytes because only a
    // and b were scrambled before.
    c_DataFile::Scramble(c.data(), c.size(), 7 + 512);
    EXPECT_EQ(b, c);
    // Unscramble takes its seed from the last four bytes, so a buffer of four has nothing in front
    // of the seed to change.
    uint8_t four[4] = {1, 2, 3, 4};
    c_DataFile::Unscramble(four, 4);  // below 5 bytes nothing changes
    EXPECT_EQ(four[3], 4);
    EXPECT_EQ(std::strlen(c_DataFile::Key()), 203u);
}

TEST(PackedLayout, RoundTripsAndRefusesDamage) {
    std::string text(5000, 'x');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 23);
    auto blob = c_DataFile::Pack(text.data(), text.size(), 1234);
    ASSERT_GE(blob.size(), 8u);
    std::vector<uint8_t> out;
    std::string why;
    ASSERT_TRUE(c_DataFile::Unpack(blob.data(), blob.size(), out, &why)) << why;
    EXPECT_EQ(std::string(out.begin(), out.end()), text);

    // The size field is scrambled with the seed byte: write raw sizes through a helper.
    auto withSize = [&](int32_t size) {
        auto b = blob;
        // The size can be overwritten only in its raw form, low byte first: 5001 is 0x1389 and
        // becomes 0x89, 0x13, 0, 0.
        c_DataFile::Unscramble(b.data(), b.size());
        for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
        // The seed itself stays readable at the end, so the last four bytes are left out. Its
        // first byte is enough: 1234 is 0x4D2, and 0xD2 gives the same masks.
        c_DataFile::Scramble(b.data(), b.size() - 4, b[b.size() - 4]);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
    };
    // The first two are shorter than the eight bytes of size and seed. The text is 5000 long, so
    // 5001 and 4999 miss by one on either side. Cutting 20 bytes removes the seed and 16 bytes of
    // the block, so block bytes are then read as the seed.
    std::vector<Case> bad = {
        {"3 bytes", {1, 2, 3}},
        {"7 bytes", {1, 2, 3, 4, 5, 6, 7}},
        {"negative size", withSize(-1)},
        {"huge size", withSize(0x7fffffff)},
        {"size larger than the block gives", withSize(static_cast<int32_t>(text.size() + 1))},
        {"size smaller than the block gives", withSize(static_cast<int32_t>(text.size() - 1))},
        {"truncated block", std::vector<uint8_t>(blob.begin(), blob.end() - 20)},
    };
    for (const auto& c : bad) {
        // Filled beforehand, so the empty check shows that a refusal clears the output.
        std::vector<uint8_t> o{1, 2, 3};
        EXPECT_FALSE(c_DataFile::Unpack(c.blob.data(), c.blob.size(), o, &why)) << c.what;
        EXPECT_TRUE(o.empty()) << c.what;
    }
    // An empty text: as the packer writes it (a block of one byte) and as no block at all, the
    // eight bytes of size 0 and seed alone, which the decompressor would refuse.
    auto empty = c_DataFile::Pack("", 0, 5);
    EXPECT_EQ(empty.size(), 9u);
    EXPECT_TRUE(c_DataFile::Unpack(empty.data(), empty.size(), out, &why)) << why;
    EXPECT_TRUE(out.empty());
    // Seed 0 leaves the size field as it is, while 31999 is 0x7CFF and gives the largest low byte,
    // 255.
    for (int32_t seed : {5, 0, 31999}) {
        std::vector<uint8_t> bare = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) bare.push_back(static_cast<uint8_t>(seed >> (8 * i)));
        c_DataFile::Scramble(bare.data(), 4, seed);
        out = {1};
        EXPECT_TRUE(c_DataFile::Unpack(bare.data(), bare.size(), out, &why)) << seed << ": " << why;
        EXPECT_TRUE(out.empty()) << seed;
    }
}

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir = fs::path(testing::TempDir()) / ("vantor_datafile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        vx::FileUtils::instance().setAssetRoot(dir.string());
        vx::Journal::get("stats").clear();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::vector<uint8_t>& data) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a load reads it.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                           static_cast<std::streamsize>(data.size()));
    }
    static std::string load(const char* name) {
        // The caller owns the array. Building a string from it needs a terminated, non-null buffer
        // even when nothing could be read.
        std::unique_ptr<char[]> t(c_DataFile::Load(name));
        return t.get();
    }
    fs::path dir;
};

TEST_F(LoadTest, PackedFormWinsThenPlainThenEmpty) {
    write("a.data", bytes("<plain/>"));
    std::string packedText = "<packed/>";
    write("a.datac", c_DataFile::Pack(packedText.data(), packedText.size(), 77));
    EXPECT_EQ(load("a.data"), "<packed/>");
    fs::remove(dir / "a.datac");
    EXPECT_EQ(load("a.data"), "<plain/>");
    EXPECT_EQ(load("missing.data"), "");
    EXPECT_EQ(load(nullptr), "");
}

TEST_F(LoadTest, AnEmptyPackedFileOfEightBytesIsAnEmptyText) {
    write("e.data", bytes("<plain/>"));
    std::vector<uint8_t> bare = {0, 0, 0, 0, 77, 0, 0, 0};
    c_DataFile::Scramble(bare.data(), 4, 77);
    write("e.datac", bare);
    // Starts at a wrong value to show that the length is written for an empty text too.
    size_t length = 99;
    std::unique_ptr<char[]> text(c_DataFile::Load("e.data", &length));
    EXPECT_STREQ(text.get(), "");
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(vx::Journal::get("stats").contains("BadPackedFile"));
}

TEST_F(LoadTest, DamagedPackedFileFallsBackAndIsReported) {
    write("b.data", bytes("<plain/>"));
    write("b.datac", {9, 9, 9});
    EXPECT_EQ(load("b.data"), "<plain/>");
    EXPECT_TRUE(vx::Journal::get("stats").contains("BadPackedFile"));
    fs::remove(dir / "b.data");
    EXPECT_EQ(load("b.data"), "");  // nothing usable: an empty text, never garbage
}

// A packed or plain name that is a pipe, a device, a folder or too large is refused at once and
// named: the packed one is reported and the plain file read instead; a refused plain one is empty.
TEST_F(LoadTest, OddFilesAreRefusedAndNamed) {
    // Opening a pipe that nobody writes to blocks by default on POSIX, so the guard is held for
    // the whole loop.
    oddfiles::HangGuard guard;
    for (const auto& c : oddfiles::kCases) {
        SCOPED_TRACE(c.name);
        // Written anew in each pass, because the second half replaces the plain file and then
        // removes it.
        write("odd.data", bytes("<plain/>"));
        ASSERT_TRUE(oddfiles::make(c.kind, (dir / "odd.datac").string(), c_DataFile::kMaxPackedSize));
        vx::Journal::get("stats").clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(load("odd.data"), "<plain/>");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("refused odd.datac: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_TRUE(vx::Journal::get("stats").contains("odd.datac: "));

        // The odd packed file has to go first, or it would be refused again ahead of the plain
        // one. It may be a folder, hence remove_all.
        fs::remove_all(dir / "odd.datac");
        ASSERT_TRUE(oddfiles::make(c.kind, (dir / "odd.data").string(), c_DataFile::kMaxUnpackedSize));
        testing::internal::CaptureStderr();
        size_t length = 99;
        std::unique_ptr<char[]> text(c_DataFile::Load("odd.data", &length));
        log = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(text.get(), "");
        EXPECT_EQ(length, 0u);
        EXPECT_NE(log.find("refused odd.data: "), std::string::npos) << log;
        fs::remove_all(dir / "odd.data");
    }
}

}  // namespace
