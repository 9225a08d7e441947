// The cloud backup blob: its layout, and blobs from outside that must be refused whole.
#include <lz4.h>

#include <cstring>

#include "SaveFixture.h"
#include "core/c_DataFile.h"
#include "save/c_CloudPayload.h"

namespace {

// The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24 does
// not fit a signed int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A blob of any payload, built the long way: [U][LZ4 block] scrambled, then the seed.
constexpr int64_t kActual = INT64_MIN;

// A claimed size replaces the true one in the header while the compressed data stays intact, which
// lets a row lie about the size alone. The default lies outside the 32-bit range, so -5 can still
// be passed as a claim.
std::vector<uint8_t> blobOf(const std::vector<uint8_t>& payload, int32_t seed, int64_t claimed = kActual) {
    // Room for the size, LZ4's worst case and the seed; the resize below trims it to what was
    // really written.
    std::vector<uint8_t> out(4 + LZ4_compressBound(static_cast<int>(payload.size())) + 4);
    int c = LZ4_compress_default(reinterpret_cast<const char*>(payload.data()), reinterpret_cast<char*>(&out[4]),
                                 static_cast<int>(payload.size()), static_cast<int>(out.size() - 8));
    out.resize(static_cast<size_t>(c) + 8);
    put32(out.data(), static_cast<uint32_t>(claimed != kActual ? claimed : static_cast<int64_t>(payload.size())));
    put32(&out[out.size() - 4], static_cast<uint32_t>(seed));
    // The last four bytes stay out of the scrambling, since the reader needs the seed in plain
    // form to undo it.
    c_DataFile::Scramble(out.data(), out.size() - 4, seed);
    return out;
}

// Lays out the XML length, the XML, then blockBytes of 0x5A filler standing in for the world
// block. Passing n falsifies the stored length without moving any bytes.
std::vector<uint8_t> payloadOf(const std::string& xml, size_t blockBytes, int64_t n = kActual) {
    std::vector<uint8_t> p(4 + xml.size() + blockBytes, 0x5A);
    put32(p.data(), static_cast<uint32_t>(n != kActual ? n : static_cast<int64_t>(xml.size())));
    std::memcpy(&p[4], xml.data(), xml.size());
    return p;
}

}  // namespace

using CloudPayloadTest = SaveTest;

TEST_F(CloudPayloadTest, PackAndUnpackAgree) {
    std::string xml(10000, 'x');
    user->m_BigData.m_Conditions[5] = 1;
    std::vector<uint8_t> blob = c_CloudPayload::Pack(xml.data(), xml.size(), user->m_BigData, 31999);
    ASSERT_GE(blob.size(), 8u);
    EXPECT_EQ(le32(&blob[blob.size() - 4]), 31999u);  // the seed, plain, in the last four bytes
    // Unscrambling works in place, and Unpack below still needs the blob as it was packed.
    std::vector<uint8_t> copy = blob;
    c_DataFile::Unscramble(copy.data(), copy.size());
    // The payload size: 4 for the XML length, 10000 of XML and 461952 of block.
    EXPECT_EQ(le32(copy.data()), 471956u);

    std::string gotXml;
    auto block = std::make_unique<BigData>();
    ASSERT_TRUE(c_CloudPayload::Unpack(blob.data(), blob.size(), gotXml, *block, nullptr));
    EXPECT_EQ(gotXml, xml);
    EXPECT_EQ(std::memcmp(block.get(), &user->m_BigData, sizeof(BigData)), 0);
}

TEST_F(CloudPayloadTest, SaveToCloudUploadsTheWholeSave) {
    links.game = true;
    // With the cloud not allowed, the save is refused; the single upload counted below comes from
    // the second call.
    EXPECT_FALSE(user->SaveToCloud());
    links.cloudAllowed = true;
    user->Coin = 31;
    ASSERT_TRUE(user->SaveToCloud());
    ASSERT_EQ(links.uploads.size(), 1u);
    char* xml = nullptr;
    BigData* block = nullptr;
    // This form of Unpack hands back buffers that the caller must free, the text with delete[] and
    // the block with delete.
    ASSERT_TRUE(c_CloudPayload::Unpack(links.uploads[0].data(), links.uploads[0].size(), xml, block, nullptr));
    c_UserData copy;
    copy.Init();
    EXPECT_TRUE(copy.ParseXML(xml, static_cast<int>(std::strlen(xml))));
    EXPECT_EQ(copy.Coin, 31);
    EXPECT_GT(copy.LastBackup, 0);  // the backup says when it was made
    EXPECT_EQ(user->LastBackup, 0);  // the local record waits for the service's answer
    delete[] xml;
    delete block;
}

// Each row breaks one thing in a blob that is otherwise well formed, apart from the two too short
// to be one. The true payload is 4 + 7 + 461952 = 461963 bytes, so the off-by-one rows claim
// 461964 and 461962.
TEST_F(CloudPayloadTest, HostileBlobsAreRefused) {
    const std::string xml = "<root/>";
    const size_t block = sizeof(BigData);
    std::vector<uint8_t> good = blobOf(payloadOf(xml, block), 17);
    // Cuts 16 bytes of LZ4 data along with the seed, then puts the seed back, so that unscrambling
    // still has the right seed and the fault lies in the compressed data.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 20);
    truncated.insert(truncated.end(), good.end() - 4, good.end());
    std::vector<uint8_t> otherSeed = good;
    ASSERT_GE(otherSeed.size(), 8u);
    // Seed 17 is 0x11, so this turns it into 0 while the data stays scrambled with 17.
    otherSeed[otherSeed.size() - 4] = static_cast<uint8_t>(otherSeed[otherSeed.size() - 4] ^ 0x11);
    const struct {
        const char* name;
        std::vector<uint8_t> blob;
        bool shortBlockStat;
    } rows[] = {
        {"empty", {}, false},
        {"seven bytes", {1, 2, 3, 4, 5, 6, 7}, false},
        {"size negative", blobOf(payloadOf(xml, block), 17, -5), false},
        {"size 2 GB", blobOf(payloadOf(xml, block), 17, 0x7FFFFFF0), false},
        {"size one too many", blobOf(payloadOf(xml, block), 17, static_cast<int32_t>(4 + xml.size() + block + 1)), false},
        {"size one too few", blobOf(payloadOf(xml, block), 17, static_cast<int32_t>(4 + xml.size() + block - 1)), false},
        {"xml length negative", blobOf(payloadOf(xml, block, -100), 3), false},
        {"xml length past the end", blobOf(payloadOf(xml, block, 600000), 3), false},
        {"block cut short", blobOf(payloadOf(xml, 1000), 9), true},
        {"no payload length", blobOf({1, 2}, 9), false},
        {"truncated LZ4 block", truncated, false},
        {"scrambled with another seed", otherSeed, false},
    };
    for (const auto& row : rows) {
        // Emptied for each row, so the count below is that row's own: the short block is reported,
        // the other refusals are not.
        vx::Journal::get("stats").clear();
        std::string gotXml = "untouched";
        std::string why;
        auto got = std::make_unique<BigData>();
        EXPECT_FALSE(c_CloudPayload::Unpack(row.blob.data(), row.blob.size(), gotXml, *got, &why)) << row.name;
        EXPECT_FALSE(why.empty()) << row.name;
        EXPECT_EQ(stats("Wrong Cloud save bigdata size"), row.shortBlockStat ? 1u : 0u) << row.name;
    }
    std::string gotXml;
    auto got = std::make_unique<BigData>();
    // The unaltered blob must still open, which shows that the refusals come from the damage and
    // not from how blobOf builds its blobs.
    EXPECT_TRUE(c_CloudPayload::Unpack(good.data(), good.size(), gotXml, *got, nullptr));
    EXPECT_EQ(gotXml, xml);
}
