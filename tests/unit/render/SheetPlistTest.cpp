/*
 * Checks vx::parseSheetPlist and vx::dropFramesOutsideTexture on property lists put together in
 * memory. The helpers wrap frame entries and metadata in a complete document, and parse() gathers
 * all outputs of the parser in one value. Two kinds of failure are kept apart: a file that is no
 * sheet gives ok == false and one error, while a bad frame or metadata value leaves ok true and
 * adds a line to problems. Frames are held against the real texture size in a separate, later
 * step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/SheetPlist.h"

namespace {

// Name and body go in as raw markup without escaping, so tests can pass entities or broken
// content. The entry ends with a newline and has none of its own inside, which the line numbers
// checked below rely on.
std::string frameEntry(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>\n";
}

std::string sheet(const std::string& frames, const std::string& meta =
                                                 "<key>textureFileName</key><string>t.png</string>"
                                                 "<key>size</key><string>{64,64}</string>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n" +
           frames + "</dict>\n<key>metadata</key>\n<dict>" + meta + "</dict>\n</dict>\n</plist>\n";
}

// A valid 10x12 frame at (2,4). Cases add further keys to it, so the sizes and offsets they use
// are to be read against 10x12.
const std::string kGood = "<key>frame</key><string>{{2,4},{10,12}}</string>";

struct Parsed {
    bool ok;
    vx::SheetInfo info;
    std::string error;
    std::vector<std::string> problems;
};

// The length is passed along with the pointer, so text with a NUL inside reaches the parser whole.
// "s.plist" is just the name that messages start with; no such file is opened.
Parsed parse(const std::string& text) {
    Parsed p;
    p.ok = vx::parseSheetPlist(text.data(), text.size(), "s.plist", p.info, p.error, p.problems);
    return p;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

TEST(SheetPlist, ReadsEveryFieldOfAFrame) {
    // Spaces around the numbers are allowed, and the aliases key, which has no field in the
    // result, is passed over without a problem being reported.
    auto p = parse(sheet(frameEntry("a.png", "<key>frame</key><string>{{2,4},{10,12}}</string>"
                                             "<key>offset</key><string>{-1.5, 2}</string>"
                                             "<key>rotated</key><true/>"
                                             "<key>sourceSize</key><string>{ 16 , 20 }</string>"
                                             "<key>aliases</key><array/>")));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.problems.empty()) << joined(p.problems);
    EXPECT_EQ(p.info.textureFileName, "t.png");
    ASSERT_TRUE(p.info.hasSize);
    EXPECT_EQ(p.info.size, vx::Size(64, 64));
    ASSERT_EQ(p.info.frames.size(), 1u);
    const auto& f = p.info.frames[0];
    EXPECT_EQ(f.name, "a.png");
    EXPECT_EQ(f.rect, vx::Rect(2, 4, 10, 12));
    EXPECT_TRUE(f.rotated);
    EXPECT_EQ(f.offset, vx::Vec2(-1.5f, 2));
    EXPECT_EQ(f.sourceSize, vx::Size(16, 20));
}

TEST(SheetPlist, OptionalKeysTakeTheUntrimmedDefaults) {
    auto p = parse(sheet(frameEntry("a&amp;b.png", kGood)));
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.info.frames.size(), 1u);
    EXPECT_EQ(p.info.frames[0].name, "a&b.png");  // entities are text like any other
    EXPECT_FALSE(p.info.frames[0].rotated);
    EXPECT_EQ(p.info.frames[0].offset, vx::Vec2());
    // Without a sourceSize the frame counts as untrimmed, so its source is as large as its
    // rectangle, 10x12.
    EXPECT_EQ(p.info.frames[0].sourceSize, vx::Size(10, 12));
}

// Files that cannot be used at all: refused with a message naming the file and a line.
TEST(SheetPlist, RefusesFilesThatAreNotSheets) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // The dictionaries are never closed. The expected message is about depth and not about the end
    // of the text, so the nesting limit has to stop the parser before it runs out of input.
    std::string deep = "<plist>";
    for (int i = 0; i < 200; ++i) deep += "<dict>";
    const std::vector<Case> cases = {
        {"empty", "", "root element"},
        {"not xml", "hello", "expected <"},
        {"truncated", sheet(frameEntry("a.png", kGood)).substr(0, 120), "s.plist:"},
        {"unterminated comment", "<plist><!-- ", "unexpected end"},
        {"unterminated attribute", "<plist version=\"1.0><dict/></plist>", "unexpected end"},
        {"wrong root", "<dict><key>frames</key><dict/></dict>", "root element is not <plist>"},
        {"plist without dict", "<plist><array/></plist>", "does not hold a <dict>"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no 'frames'"},
        {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>", "no 'frames'"},
        {"top dict not pairs", "<plist><dict><string>x</string></dict></plist>", "pairs"},
        {"stray closing tag", "</plist>", "closing tag"},
        {"nested too deeply", deep, "nested too deeply"},
        {"cut at a NUL", std::string("<plist><dict>\0</dict></plist>", 29), "unexpected end"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.text);
        EXPECT_FALSE(p.ok) << c.what;
        EXPECT_NE(p.error.find("s.plist:"), std::string::npos) << c.what << ": " << p.error;
        EXPECT_NE(p.error.find(c.message), std::string::npos) << c.what << ": " << p.error;
        // A refused file must not leave a partly filled frame list for a caller to use.
        EXPECT_TRUE(p.info.frames.empty()) << c.what;
    }
}

// Frames with bad values are skipped, each with a message naming the file, the line and the frame,
// and the good frame beside them still loads.
TEST(SheetPlist, SkipsBadFramesAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    // The number format is narrower than C's: exponents, nan and inf make a bad rectangle, while a
    // well-formed number that is too large is out of range. For the offset case, a frame 10 wide
    // in a source 12 wide can move (12 - 10) / 2 = 1 to either side, so 9 puts it outside.
    const std::vector<Case> cases = {
        {"rect with three numbers", "<key>frame</key><string>{{1,2},{3}}</string>", "bad frame rectangle"},
        {"rect with trailing text", "<key>frame</key><string>{{1,2},{3,4}}x</string>", "bad frame rectangle"},
        {"rect of words", "<key>frame</key><string>{{a,b},{c,d}}</string>", "bad frame rectangle"},
        {"rect as a number element", "<key>frame</key><integer>4</integer>", "bad frame rectangle"},
        {"exponent", "<key>frame</key><string>{{1e2,0},{4,4}}</string>", "bad frame rectangle"},
        {"not a number", "<key>frame</key><string>{{nan,0},{4,4}}</string>", "bad frame rectangle"},
        {"infinite", "<key>frame</key><string>{{inf,0},{4,4}}</string>", "bad frame rectangle"},
        {"negative origin", "<key>frame</key><string>{{-1,0},{4,4}}</string>", "out of range"},
        {"zero width", "<key>frame</key><string>{{0,0},{0,4}}</string>", "out of range"},
        {"huge width", "<key>frame</key><string>{{0,0},{99999999999,4}}</string>", "out of range"},
        {"no rect", "<key>offset</key><string>{0,0}</string>", "no 'frame' rectangle"},
        {"bad offset", kGood + "<key>offset</key><string>{0}</string>", "bad offset"},
        {"offset outside the source", kGood + "<key>offset</key><string>{9,0}</string>"
                                              "<key>sourceSize</key><string>{12,12}</string>",
         "outside its source"},
        {"bad rotated flag", kGood + "<key>rotated</key><string>yes</string>", "bad rotated flag"},
        {"source smaller than frame", kGood + "<key>sourceSize</key><string>{4,4}</string>", "source size"},
        {"huge source", kGood + "<key>sourceSize</key><string>{100000,12}</string>", "source size"},
        {"key without value", kGood + "<key>offset</key>", "has no value"},
        {"value where a key belongs", "<string>x</string>" + kGood, "expected <key>"},
    };
    for (const auto& c : cases) {
        std::string frames = "\n\n" + frameEntry("bad.png", c.body) + frameEntry("good.png", kGood);
        auto p = parse(sheet(frames));
        ASSERT_TRUE(p.ok) << c.what << ": " << p.error;
        ASSERT_EQ(p.info.frames.size(), 1u) << c.what;
        EXPECT_EQ(p.info.frames[0].name, "good.png") << c.what;
        // One problem per bad frame: the first fault found ends the work on that frame, and the
        // good frame adds none.
        ASSERT_EQ(p.problems.size(), 1u) << c.what << ": " << joined(p.problems);
        const std::string& m = p.problems[0];
        EXPECT_NE(m.find("s.plist:"), std::string::npos) << c.what << ": " << m;
        EXPECT_NE(m.find(":9:"), std::string::npos) << c.what << " (line of the frame): " << m;
        EXPECT_NE(m.find("bad.png"), std::string::npos) << c.what << ": " << m;
        EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
    }
}

TEST(SheetPlist, OddEntriesOfTheFramesDictionary) {
    // A frame entry that is not a dict, an empty name, and a name left without a value at the end.
    auto p = parse(sheet("<key>a.png</key><string>x</string>" + frameEntry("", kGood) +
                         frameEntry("good.png", kGood) + "<key>last.png</key>"));
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.info.frames.size(), 1u);
    EXPECT_EQ(p.info.frames[0].name, "good.png");
    // One problem for each of the three odd entries; none of them stops the others from being
    // read.
    EXPECT_EQ(p.problems.size(), 3u) << joined(p.problems);
}

TEST(SheetPlist, MetadataIsOptionalAndABadSizeIsIgnored) {
    auto p = parse(sheet(frameEntry("a.png", kGood), ""));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.info.textureFileName.empty());
    EXPECT_FALSE(p.info.hasSize);

    // The result is a new Parsed, so problems from the first call are not counted. An unreadable
    // size is reported and then treated as if it were not there.
    p = parse(sheet(frameEntry("a.png", kGood), "<key>size</key><string>{-4,x}</string>"));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.info.hasSize);
    EXPECT_EQ(p.problems.size(), 1u) << joined(p.problems);
}

TEST(SheetPlist, ATextureFileOutsideTheSheetsFolderIsRefused) {
    // Two dots count only as a whole path component, so "a..b.png" is kept. A path that goes down
    // and then up past its start is refused, as are a leading slash, a backslash used as a
    // separator and a name with a colon after a drive or scheme.
    const struct {
        const char* name;
        bool kept;
    } cases[] = {
        {"t.png", true},
        {"sub/t.png", true},
        {"a..b.png", true},
        {"../t.png", false},
        {"../../../etc/passwd", false},
        {"sub/../../t.png", false},
        {"sub\\..\\..\\t.png", false},
        {"..", false},
        {"/etc/t.png", false},
        {"\\share\\t.png", false},
        {"C:/t.png", false},
        {"file:t.png", false},
    };
    for (const auto& c : cases) {
        auto p = parse(sheet(frameEntry("a.png", kGood),
                             std::string("<key>textureFileName</key><string>") + c.name + "</string>"));
        ASSERT_TRUE(p.ok) << c.name << ": " << p.error;
        // Only the texture name is dropped on refusal; the frames are still read.
        EXPECT_EQ(p.info.frames.size(), 1u) << c.name;
        EXPECT_EQ(p.info.textureFileName, c.kept ? c.name : "") << c.name;
        if (c.kept) {
            EXPECT_TRUE(p.problems.empty()) << c.name << ": " << joined(p.problems);
        } else {
            ASSERT_EQ(p.problems.size(), 1u) << c.name << ": " << joined(p.problems);
            EXPECT_NE(p.problems[0].find("s.plist:"), std::string::npos) << p.problems[0];
            EXPECT_NE(p.problems[0].find("must be a path inside the sheet's folder"), std::string::npos) << p.problems[0];
        }
    }
}

TEST(SheetPlist, DropsFramesThatLeaveTheTexture) {
    // Against 64x64, a frame may touch the edge (0 + 64) but not cross it: 60 + 5 and 63 + 2 both
    // give 65. Turned frames swap their sides in the texture: turned.png ends at 50 + 10 = 60
    // across and 40 down and stays, turned_out.png reaches 30 + 40 = 70 down and goes. Without the
    // swap both results would be the other way round.
    auto p = parse(sheet(frameEntry("inside.png", "<key>frame</key><string>{{0,0},{64,32}}</string>") +
                         frameEntry("right.png", "<key>frame</key><string>{{60,0},{5,4}}</string>") +
                         frameEntry("below.png", "<key>frame</key><string>{{0,63},{4,2}}</string>") +
                         // 40 wide, 10 tall as shown, but stored turned: 10 across and 40 down.
                         frameEntry("turned.png", "<key>frame</key><string>{{50,0},{40,10}}</string>"
                                                  "<key>rotated</key><true/>") +
                         frameEntry("turned_out.png", "<key>frame</key><string>{{0,30},{40,10}}</string>"
                                                      "<key>rotated</key><true/>")));
    ASSERT_TRUE(p.ok) << p.error;
    std::vector<std::string> problems;
    // The size is passed in by the caller; the frame list is edited in place and the frames that
    // stay keep their order.
    vx::dropFramesOutsideTexture(p.info, 64, 64, "s.plist", problems);
    std::vector<std::string> names;
    for (const auto& f : p.info.frames) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"inside.png", "turned.png"}));
    ASSERT_EQ(problems.size(), 3u) << joined(problems);
    EXPECT_NE(problems[0].find("right.png"), std::string::npos);
    EXPECT_NE(problems[0].find("64x64"), std::string::npos);
}

}  // namespace
