// The message codec against hand-made wire bytes (literal-only LZ4 blocks made by the test's own
// body writer), the pops in reverse, and a table of bodies that hold no valid text.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "LoopbackServer.h"
#include "online/Message.h"

namespace {

using nettest::Body;
using nettest::Bytes;

// Splits at white space of any width, so the double gaps in the tables only set the header apart
// from the body.
Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

// Reads the length out of a written header, so the tests check what would be sent and not just the
// size of the stored body.
uint32_t headerLength(const Message& m) {
    uint8_t h[Message::kHeaderSize];
    m.WriteHeader(h);
    return uint32_t{h[4]} << 24 | uint32_t{h[5]} << 16 | uint32_t{h[6]} << 8 | h[7];
}

// The body is 8 + 2 + 18 + 8 + 12 = 48 bytes. A short text costs one token byte, its characters
// and eight bytes of length words, so the 9-character host takes 18.
Message message101() {
    Message m(101);
    m.PushLong(7);
    m.PushShort(5001);
    m.PushString("127.0.0.1");
    m.PushLong(0x0102030405060708);
    m.PushString("tok");
    return m;
}

struct CodecCase {
    const char* name;
    // A function and not a ready message, so a row can push its values step by step and is built
    // afresh when it is checked.
    std::function<Message()> build;
    Bytes wire;
};

TEST(MessageCodec, PushedValuesGoOnTheWireAsTheProtocolLaysThemOut) {
    const CodecCase cases[] = {
        {"register", [] { return Message(1); }, hex("00 01 00 00 00 00 00 00")},
        {"keep-alive", [] { return Message(50); }, hex("00 32 00 00 00 00 00 00")},
        {"hello", [] { return Message(1000); }, hex("03 E8 00 00 00 00 00 00")},
        {"empty text",
         [] {
             // Even an empty text has a block, the single token 00. The words are then 0 and 1,
             // for 9 bytes in all.
             Message m(4);
             m.PushString("");
             return m;
         },
         hex("00 04 00 00 00 00 00 09  00 00 00 00 00 01 00 00 00")},
        {"short text",
         [] {
             // Token 30 announces three literals. Four packed bytes and two words make 12, the 0C
             // in the header.
             Message m(4);
             m.PushString("abc");
             return m;
         },
         hex("00 04 00 00 00 00 00 0C  30 61 62 63 03 00 00 00 04 00 00 00")},
        {"two ints",
         [] {
             // The first value pushed is the first on the wire, so the one pushed last is at the
             // end, where the pops begin.
             Message m(9);
             m.PushInt(1);
             m.PushInt(2);
             return m;
         },
         hex("00 09 00 00 00 00 00 08  00 00 00 01 00 00 00 02")},
        {"negative and wide",
         [] {
             // One value of each width, 1 + 2 + 4 + 8 = 15 bytes, with high bits set so that a
             // wrong sign extension or byte order would show.
             Message m(9);
             m.PushByte(0xFE);
             m.PushShort(0xBEEF);
             m.PushInt(-2);
             m.PushLong(-1);
             return m;
         },
         hex("00 09 00 00 00 00 00 0F  FE BE EF FF FF FF FE FF FF FF FF FF FF FF FF")},
        {"login reply", message101,
         nettest::frame(101, Body()
                                 .i64(7)
                                 .u16(5001)
                                 .text("127.0.0.1")
                                 .be(0x0102030405060708, 8)
                                 .text("tok")
                                 .b)},
        {"score",
         [] {
             // Seven ints and five single bytes give 33, or 21 in hex. The 875 appears as 00 00 03
             // 6B, and the optional mode byte comes last.
             Message m(1001);
             m.PushByte(1);
             m.PushInt(12);
             m.PushInt(34);
             m.PushByte(1);
             m.PushByte(1);
             m.PushByte(1);
             m.PushInt(3);
             m.PushInt(4);
             m.PushInt(5);
             m.PushInt(60);
             m.PushInt(875);
             m.PushByte(3);
             return m;
         },
         hex("03 E9 00 00 00 00 00 21  01 00 00 00 0C 00 00 00 22 01 01 01 00 00 00 03 00 00 00 04 "
             "00 00 00 05 00 00 00 3C 00 00 03 6B 03")},
    };
    for (const CodecCase& c : cases) {
        const Message m = c.build();
        EXPECT_EQ(m.Wire(), c.wire) << c.name;
        // The header's length must agree with the body after pushes of any mix, since the receiver
        // relies on it to find the next frame.
        EXPECT_EQ(headerLength(m), m.GetBody().size()) << c.name;
    }
    // The login reply is the 48-byte body worked out by hand.
    EXPECT_EQ(message101().Wire().size(), 8u + 48u);
}

TEST(MessageCodec, ValuesComeBackInReverseWithTheLengthKeptAfterEachPop) {
    Message m = message101();
    EXPECT_EQ(m.GetString(), "tok");
    // Popping "tok" takes 12 of the 48 bytes, so the length in the header follows the pops as
    // well.
    EXPECT_EQ(headerLength(m), 36u);
    EXPECT_EQ(m.GetLong(), 0x0102030405060708);
    EXPECT_EQ(m.GetString(), "127.0.0.1");
    EXPECT_EQ(m.GetShort(), 5001);
    // Only the first long is left.
    EXPECT_EQ(headerLength(m), 8u);
    EXPECT_EQ(m.GetLong(), 7);
    EXPECT_EQ(headerLength(m), 0u);
    // An empty body yields zeros and empty texts.
    EXPECT_EQ(m.GetInt(), 0);
    EXPECT_EQ(m.GetString(), "");

    Message ints(9);
    ints.PushInt(1);
    ints.PushInt(2);
    // The last value pushed comes back first.
    EXPECT_EQ(ints.GetInt(), 2);
    EXPECT_EQ(ints.GetInt(), 1);
}

TEST(MessageCodec, AnIntegerTheBodyCannotHoldReadsZeroAndTakesNothing) {
    Message m(9);
    // Seven bytes: too few for a long, which reads 0 and takes none. The int then takes 04 to 07,
    // the next int finds only three bytes and fails, and the short takes 02 03, which leaves 01.
    m.SetBody(hex("01 02 03 04 05 06 07"));
    EXPECT_EQ(m.GetLong(), 0);
    EXPECT_EQ(m.GetBody().size(), 7u);
    EXPECT_EQ(m.GetInt(), 0x04050607);
    EXPECT_EQ(m.GetInt(), 0);
    EXPECT_EQ(m.GetShort(), 0x0203);
    EXPECT_EQ(headerLength(m), 1u);
}

TEST(MessageCodec, TextsThatPackBelowTheirLengthComeBackWhole) {
    const std::string account(32, 'A');
    // 209 characters, mostly one repeated letter, so the packer has something to gain.
    const std::string mixed = "host-" + std::string(200, 'x') + "-end";
    Message m(2);
    m.PushLong(-5);
    m.PushString(account);
    m.PushString(mixed);
    // The plain contents are 8 + 32 + 209 = 249 bytes. Falling below that, with 16 bytes of length
    // words included, needs real matches and not just literals.
    EXPECT_LT(m.GetBody().size(), 8 + account.size() + mixed.size());
    EXPECT_EQ(m.GetString(), mixed);
    EXPECT_EQ(m.GetString(), account);
    EXPECT_EQ(m.GetLong(), -5);
}

TEST(MessageCodec, ATextNoReaderWouldTakeIsSentEmptySoTheValuesBelowStayReadable) {
    Message m(4);
    // Lies below the text and can be reached only if the text on top can be popped.
    m.PushInt(77);
    // The call reports the failure but still pushes an empty text, so a reader that expects a text
    // at this place does not take it from the int.
    EXPECT_FALSE(m.PushString(std::string(Message::kMaxText + 1, 'x')));
    EXPECT_EQ(m.GetString(), "");
    EXPECT_EQ(m.GetInt(), 77);
}

struct GuardCase {
    const char* name;
    Bytes body;
};

TEST(MessageCodec, ABodyWhoseEndIsNoWholeTextGivesEmptyAndStaysAsItWas) {
    // Builds only the two words at a text's end, the unpacked length first, so a row can pair any
    // block with false lengths.
    auto words = [](uint32_t unpacked, uint32_t packed) { return Body().le32(unpacked).le32(packed).b; };
    auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Two blocks are broken inside. 1F 61 10 00 writes one literal and then asks for a match 16
    // bytes back, where there is only one. F0 61 announces 15 + 97 = 112 literals with two bytes
    // left. The rows with lengths 2 and 4 hold a good block of three characters, which has to
    // match exactly.
    const GuardCase cases[] = {
        {"shorter than the two words", hex("30 61 62 63 03 00 00")},
        {"block length 32001", join(Bytes(40, 0), words(3, 32001))},
        {"block length negative", join(Bytes(40, 0), words(3, 0xFFFFFFFF))},
        {"block longer than the body", join(hex("30 61 62"), words(3, 4))},
        {"block length 0", join(Bytes(4, 0), words(0, 0))},
        {"length 2^32-1 (the +1 wraps)", join(hex("30 61 62 63"), words(0xFFFFFFFF, 4))},
        {"length above the bound", join(hex("30 61 62 63"), words(Message::kMaxText + 1, 4))},
        {"length below the output", join(hex("30 61 62 63"), words(2, 4))},
        {"length above the output", join(hex("30 61 62 63"), words(4, 4))},
        {"corrupt block (match before the start)", join(hex("1F 61 10 00"), words(20, 4))},
        {"literal run past the block", join(hex("F0 61 62 63"), words(3, 4))},
    };
    for (const GuardCase& c : cases) {
        Message m(100);
        m.SetBody(c.body);
        EXPECT_EQ(m.GetString(), "") << c.name;
        // The empty result alone could also be a true empty text. The unchanged body shows that
        // the pop was refused.
        EXPECT_EQ(m.GetBody(), c.body) << c.name;
        EXPECT_EQ(headerLength(m), c.body.size()) << c.name;
    }
}

TEST(MessageCodec, ATextWithANulByteEndsThere) {
    Message m(4);
    // The string is built with an explicit length of 5, since a plain literal would stop at the
    // NUL and never put it on the wire.
    m.SetBody(Body().i32(9).text(std::string("ab\0cd", 5)).b);
    EXPECT_EQ(m.GetString(), "ab");
    // The pop removed the whole five-character block, not just the two characters returned, so the
    // int below is intact.
    EXPECT_EQ(m.GetInt(), 9);
}

TEST(MessageCodec, AReceivedHeaderGivesTheIdAndLengthAndDropsTheOldBody) {
    Message m(7);
    m.PushInt(5);
    // 07 D1 is 2001 and 00 00 01 02 is 258. AB CD fills the two spare bytes between them.
    const Bytes h = hex("07 D1 AB CD 00 00 01 02");
    m.ReadHeader(h.data());
    EXPECT_EQ(m.GetId(), 2001);
    // The announced length is kept although no body has arrived, so the receiver knows how much to
    // read next.
    EXPECT_EQ(m.GetBodySize(), 258u);
    EXPECT_TRUE(m.GetBody().empty());
    // The spare bytes are not echoed.
    uint8_t out[8];
    m.WriteHeader(out);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
}

}  // namespace
