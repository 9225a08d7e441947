// Reading files: whole regular files in one read up to a bound; pipes, devices, folders and
// oversize files refused at once with the reason, never followed to their end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/FileUtils.h"
#include "unit/platform/OddFiles.h"

namespace fs = std::filesystem;
using vx::FileUtils;
using Outcome = vx::FileUtils::ReadOutcome;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (fs::path(testing::TempDir()) / ("vantor_fileread_" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        FileUtils::instance().setAssetRoot(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    // readFile into a vector; the outcome and the reason.
    Outcome read(const std::string& name, size_t bound, std::vector<uint8_t>& out, std::string& why) {
        out.clear();
        return FileUtils::instance().readFile(
            name, bound,
            [&](size_t n) {
                out.resize(n);
                return out.data();
            },
            &why);
    }
    std::string dir;
};

TEST_F(FileReadTest, RegularFilesReadWholeUpToTheirBound) {
    write("a.txt", "twelve bytes");
    write("empty.txt", "");
    std::vector<uint8_t> out;
    std::string why;
    EXPECT_EQ(read("a.txt", 12, out, why), Outcome::Read);  // a file of exactly the bound
    EXPECT_EQ(std::string(out.begin(), out.end()), "twelve bytes");
    EXPECT_EQ(read(dir + "/a.txt", 100, out, why), Outcome::Read);  // absolute names as given
    EXPECT_EQ(out.size(), 12u);
    EXPECT_EQ(read("empty.txt", 100, out, why), Outcome::Read);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(read("missing.txt", 100, out, why), Outcome::Missing);
    EXPECT_EQ(read("", 100, out, why), Outcome::Missing);

    EXPECT_EQ(read("a.txt", 11, out, why), Outcome::Refused);
    EXPECT_EQ(why, "12 bytes, more than the 11 allowed");
    EXPECT_EQ(FileUtils::instance().getStringFromFile("a.txt"), "twelve bytes");
    EXPECT_TRUE(FileUtils::instance().getDataFromFile("a.txt", 11).empty());

    // A caller that finds no room for the file gives the read up.
    EXPECT_EQ(FileUtils::instance().readFile("a.txt", 100, [](size_t) { return nullptr; }, &why), Outcome::Refused);
    EXPECT_NE(why.find("no room"), std::string::npos) << why;
}

TEST_F(FileReadTest, OddFilesAreRefusedAtOnceAndNamed) {
    oddfiles::HangGuard guard;
    constexpr size_t kBound = 1000;
    for (const auto& c : oddfiles::kCases) {
        SCOPED_TRACE(c.name);
        const std::string name = "odd.bin";
        ASSERT_TRUE(oddfiles::make(c.kind, dir + "/" + name, kBound));
        std::vector<uint8_t> out;
        std::string why;
        EXPECT_EQ(read(name, kBound, out, why), Outcome::Refused);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(out.empty());

        testing::internal::CaptureStderr();
        EXPECT_TRUE(FileUtils::instance().getDataFromFile(name, kBound).empty());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("refused odd.bin: " + why), std::string::npos) << log;
    }
}

}  // namespace
