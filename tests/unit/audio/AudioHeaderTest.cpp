/*
 * Checks vx::readAudioHeader against sound files built in memory, so every expected rate, channel
 * count and length follows from the numbers given to the builders. Good files from the fixtures
 * must give exact values. Broken ones are made by copying a good file and changing, cutting or
 * splicing bytes at known offsets, and each must fail with a message that names the cause. The
 * last test feeds the reader every shorter length of two files.
 */
#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "audio/AudioHeader.h"

using fixtures::Bytes;

namespace {

bool read(const Bytes& b, vx::AudioHeader& h, std::string* err) {
    return vx::readAudioHeader(b.data(), b.size(), h, err);
}

// Works on its own copy, so one good file can serve many cases. The at() call throws if an offset
// lies outside the file, instead of writing past its end.
Bytes withByte(Bytes b, size_t at, uint8_t v) {
    b.at(at) = v;
    return b;
}

// Overwrites four bytes in little-endian order, as RIFF and Ogg store numbers: 100000 (0x186A0)
// becomes A0 86 01 00.
Bytes with32(Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
    return b;
}

Bytes cut(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

Bytes le32Bytes(uint32_t v) {
    Bytes b;
    fixtures::put32(b, v);
    return b;
}

// The first packet of an Ogg stream that holds something other than Vorbis.
Bytes opusHead() {
    Bytes p{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd'};
    // The 11 bytes after the name are zero; the case needs only a first packet that doesn't start
    // as Vorbis does.
    p.resize(19);
    return p;
}

// Offset of the last page of an Ogg file.
size_t lastPage(const Bytes& b) {
    // Starts four bytes from the end so that b[i + 3] stays inside; the input must hold at least
    // four bytes or the unsigned subtraction wraps.
    for (size_t i = b.size() - 4; i > 0; --i)
        if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') return i;
    // Offset 0 is not compared, so this result means either that the first page is the only one or
    // that none was found.
    return 0;
}

Bytes join(std::vector<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(AudioHeader, ReadsLengthOfWellFormedFiles) {
    using namespace fixtures;
    // A WAVE with a LIST chunk of odd size before fmt: the pad byte must be skipped.
    Bytes listFirst = riff({chunk("LIST", Bytes(5, 'x')), chunk("fmt ", fmtBody(1, 1, 8000, 16)),
                            chunk("data", Bytes(8000 * 2))});
    // The 16 basic bytes grow to the 40 of an extensible fmt body, with the real sample format in
    // the sub-format field. A frame takes 2 * 32 / 8 = 8 bytes, so 96000 data bytes are 12000
    // frames, or 0.25 s at 48000.
    Bytes extensibleFloat = [] {
        Bytes f = fmtBody(0xFFFE, 2, 48000, 32);
        put16(f, 22);
        put16(f, 32);
        put32(f, 3);
        put16(f, 3);  // sub-format: float
        f.resize(40, 0);
        return riff({chunk("fmt ", f), chunk("data", Bytes(48000 * 8 / 4))});
    }();
    // With 4 bits and one channel fmtBody's integer division gives a block size and byte rate of
    // 0, so the length can't come from the 6000 data bytes. It has to come from the fact chunk:
    // 11025 / 22050 = 0.5 s.
    Bytes adpcmWithFact = riff({chunk("fmt ", fmtBody(0x11, 1, 22050, 4)), chunk("fact", le32Bytes(11025)),
                                chunk("data", Bytes(6000))});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* format;
        int rate, channels;
        double seconds;
    } cases[] = {
        {"mono 16-bit", wav(8000, 1, 16, 4000), "wav", 8000, 1, 0.5},
        {"stereo 16-bit", wav(44100, 2, 16, 44100 * 3), "wav", 44100, 2, 3.0},
        {"8-bit", wav(11025, 1, 8, 11025 * 2), "wav", 11025, 1, 2.0},
        {"empty data chunk", wav(8000, 1, 16, 0), "wav", 8000, 1, 0.0},
        {"chunk before fmt", listFirst, "wav", 8000, 1, 1.0},
        {"extensible float", extensibleFloat, "wav", 48000, 2, 0.25},
        {"compressed with fact", adpcmWithFact, "wav", 22050, 1, 0.5},
        {"ogg mono", ogg(8000, 1, 4000), "ogg", 8000, 1, 0.5},
        {"ogg stereo, many pages", ogg(44100, 2, 44100 * 2, 20), "ogg", 44100, 2, 2.0},
    };
    // In the many-page Ogg case 88200 samples make 691 packets on 35 audio pages, and only the
    // last page's granule gives the full 2.0 s.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        vx::AudioHeader h;
        std::string err;
        // A refused file ends the whole test here, since the fields checked below would mean
        // nothing.
        ASSERT_TRUE(read(c.bytes, h, &err)) << err;
        EXPECT_STREQ(h.format, c.format);
        EXPECT_EQ(h.sampleRate, c.rate);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_NEAR(h.seconds, c.seconds, 1e-9);
    }
}

TEST(AudioHeader, RefusesMalformedHeaders) {
    using namespace fixtures;
    Bytes good = wav(8000, 1, 16, 400);  // fmt at 12, its rate at 24, data chunk at 36
    // A page header is 27 bytes plus one lacing byte, hence 28. The ident packet is 30 bytes long,
    // so the second page starts at 58.
    Bytes vorbis = ogg(8000, 1, 4000);   // ident packet body starts at 28
    // The page itself is well formed, checksum included, so the refusal must come from the packet
    // it carries.
    Bytes otherStream = oggPage(2, 0, 1, 0, {opusHead()});
    Bytes garbageBetween =
        join({cut(vorbis, 58), Bytes{'j', 'u', 'n', 'k'}, Bytes(vorbis.begin() + 58, vorbis.end())});
    // Edits to the Ogg file leave its stored checksum as it was, yet the cases expect the message
    // about the edited field. The fmt size 0xfffffff0 is chosen near the 32-bit limit: added to
    // the body offset 20 it would wrap to 4 and seem to fit. The negative granule sets the top bit
    // of the 64-bit field, whose high half lies 10 bytes into the page.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;  // part of the message
    } cases[] = {
        {"empty", {}, "empty file"},
        {"unknown magic", Bytes{'I', 'D', '3', 3, 0, 0}, "unknown sound format"},
        {"RIFF but not WAVE", withByte(good, 8, 'A'), "not a RIFF/WAVE"},
        {"RIFF size smaller than its own header", with32(good, 4, 1), "RIFF size 1"},
        {"truncated inside data", cut(good, good.size() - 10), "truncated"},
        {"truncated inside header", cut(good, 20), "truncated"},
        {"zero sample rate", with32(good, 24, 0), "bad sample rate 0"},
        {"absurd sample rate", with32(good, 24, 0x7fffffff), "bad sample rate"},
        {"zero channels", withByte(good, 22, 0), "zero channels"},
        {"zero block size", withByte(good, 32, 0), "zero block size"},
        {"data chunk claims too much", with32(good, 40, 100000), "chunk 'data' at offset 36 claims 100000"},
        {"fmt chunk claims too much", with32(good, 16, 0xfffffff0), "chunk 'fmt ' at offset 12"},
        {"fmt chunk too small", riff({chunk("fmt ", Bytes(10)), chunk("data", Bytes(4))}), "at least 16"},
        {"no fmt chunk", riff({chunk("data", Bytes(4))}), "no fmt chunk"},
        {"no data chunk", riff({chunk("fmt ", fmtBody(1, 1, 8000, 16))}), "no data chunk"},
        {"compressed without fact or byte rate",
         riff({chunk("fmt ", fmtBody(0x55, 1, 8000, 0)), chunk("data", Bytes(4))}), "zero byte rate"},
        {"ogg truncated page header", cut(vorbis, 20), "truncated page header at offset 0"},
        {"ogg truncated body", cut(vorbis, vorbis.size() - 3), "truncated page body"},
        {"ogg bad page version", withByte(vorbis, 4, 1), "unknown page version 1 at offset 0"},
        {"ogg not vorbis", otherStream, "no Vorbis stream"},
        {"vorbis version", withByte(vorbis, 28 + 7, 1), "unknown Vorbis version"},
        {"vorbis zero channels", withByte(vorbis, 28 + 11, 0), "zero channels"},
        {"vorbis zero rate", with32(vorbis, 28 + 12, 0), "bad sample rate 0"},
        {"vorbis framing bit", withByte(vorbis, 28 + 29, 0), "framing bit"},
        {"ogg garbage between pages", garbageBetween, "no Ogg page at offset 58"},
        {"ogg negative granule", with32(vorbis, lastPage(vorbis) + 10, 0x80000000u), "negative granule"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        vx::AudioHeader h;
        std::string err;
        EXPECT_FALSE(read(c.bytes, h, &err));
        // Matching the message shows that the file was refused for the intended reason and not by
        // an earlier check.
        EXPECT_NE(err.find(c.error), std::string::npos) << "message: " << err;
    }
}

// Every prefix of a file: a WAV is refused (its RIFF size no longer fits); an Ogg is refused
// unless the cut falls on a page boundary, where the length read is never more than the whole.
TEST(AudioHeader, EveryPrefixIsHandled) {
    Bytes w = fixtures::wav(8000, 2, 16, 100);
    for (size_t n = 0; n < w.size(); ++n) {
        vx::AudioHeader h;
        // The null error pointer also covers callers that don't want a message.
        EXPECT_FALSE(vx::readAudioHeader(w.data(), n, h, nullptr)) << n;
    }
    // 8000 samples make 64 packets, so seven audio pages of at most ten. Without the last page the
    // highest granule is 59 * 128 = 7552, or 0.944 s, which is why the limit below is strict.
    Bytes o = fixtures::ogg(8000, 1, 8000, 10);
    for (size_t n = 0; n < o.size(); ++n) {
        vx::AudioHeader h;
        if (vx::readAudioHeader(o.data(), n, h, nullptr)) {
            EXPECT_LT(h.seconds, 1.0) << n;
        }
    }
}
