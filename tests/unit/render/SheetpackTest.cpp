/*
 * Checks the sheetpack library from text sources to a loaded sheet. parseGrid turns character
 * grids into pictures, readManifest runs the commands that derive further pictures and decides
 * which are exported, packSheet trims, pads and places them, and run does all of it and writes the
 * PNG, the plist and the dependency file. The first tests take one stage each in memory or in a
 * scratch folder; the later ones load a written sheet through the engine's frame cache and compare
 * sprite corners and pixels. Mistakes are collected as messages with file and line, and many tests
 * compare those.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "RenderTestUtil.h"
#include "Sheetpack.h"
#include "render/Sprite.h"

namespace {

using sheetpack::Errors;
using sheetpack::Picture;
using vxtest::ScratchDir;

std::string joined(const Errors& e) {
    std::string s;
    for (const auto& x : e) s += x + "\n";
    return s;
}

// A file that cannot be opened gives an empty string, so the caller's search in the text fails
// rather than this helper.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads four bytes in the order red, green, blue, alpha. Rows count from the top. The coordinates
// are not checked here, so they must lie inside the picture.
vx::Color4B px(const Picture& p, int x, int y) {
    const uint8_t* c = p.at(x, y);
    return {c[0], c[1], c[2], c[3]};
}

TEST(SheetpackGrid, ReadsPicturesAndAnimations) {
    // A dot is a clear pixel and needs no palette entry. A colour of six digits is opaque; with
    // eight, the last two are alpha, so 80 gives 128. The second :palette line adds to the first
    // and serves the frame after it. An :anim yields one picture per :frame, numbered from _001.
    const std::string text =
        "; comment\n"
        ":palette R=#ff0000 g=#00ff0080\n"
        ":image dot\n"
        ".R.\n"
        "RgR\n"
        "\n"
        ":anim blink\n"
        ":frame\n"
        "R\n"
        ":palette b=#0000ff\n"
        ":frame\n"
        "b\n";
    std::vector<std::pair<std::string, Picture>> out;
    Errors errors;
    ASSERT_TRUE(sheetpack::parseGrid(text, "a.grid", out, errors)) << joined(errors);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].first, "dot");
    EXPECT_EQ(out[0].second.w, 3);
    EXPECT_EQ(out[0].second.h, 2);
    EXPECT_EQ(px(out[0].second, 0, 0), vx::Color4B(0, 0, 0, 0));
    EXPECT_EQ(px(out[0].second, 1, 0), vx::Color4B(255, 0, 0, 255));
    EXPECT_EQ(px(out[0].second, 1, 1), vx::Color4B(0, 255, 0, 128));
    EXPECT_EQ(out[1].first, "blink_001");
    EXPECT_EQ(out[2].first, "blink_002");
    EXPECT_EQ(px(out[2].second, 0, 0), vx::Color4B(0, 0, 255, 255));
}

TEST(SheetpackGrid, ReportsMistakesWithFileAndLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // expected on line 3
    };
    const std::string head = ":palette R=#ff0000\n:image a\n";
    const std::vector<Case> cases = {
        {"ragged rows", head + "RRR\nRR\n", "a.grid:4: row is 2 wide"},
        {"unknown character", head + "RxR\n", "a.grid:3: character 'x' is not in the palette"},
        {"space inside a row", head + "R R\n", "a.grid:3: character ' '"},
        {"bad palette entry", ":palette R=#ff00\n", "a.grid:1: palette entry 'R=#ff00'"},
        {"dot in the palette", ":palette .=#ff0000\n", "a.grid:1: palette entry"},
        {"colour changed", ":palette R=#ff0000\n:palette R=#00ff00\n", "a.grid:2: character 'R' already has"},
        {"rows before a picture", ":palette R=#ff0000\nRR\n", "a.grid:2: pixel rows before any"},
        {"frame outside an animation", head + "R\n:frame\n", "a.grid:4: :frame outside an :anim"},
        {"picture without rows", ":image a\n:image b\nR\n", "a.grid:1: picture 'a' has no rows"},
        {"unknown directive", ":imgae a\n", "a.grid:1: unknown directive ':imgae'"},
        {"bad name", ":image a/b\n", "a.grid:1: :image needs one name"},
        {"frames of two sizes", ":palette R=#ff0000\n:anim a\n:frame\nR\n:frame\nRR\n",
         "a.grid:5: frame 2 of 'a' is 2x1, the first is 1x1"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, Picture>> out;
        Errors errors;
        // Parsing returns false if anything was reported, but the message is searched for in the
        // joined list, so a case may produce further errors.
        EXPECT_FALSE(sheetpack::parseGrid(c.text, "a.grid", out, errors)) << c.what;
        EXPECT_NE(joined(errors).find(c.message), std::string::npos) << c.what << ":\n" << joined(errors);
    }
}

// Gives each manifest test its own folder with a base.grid in it. It builds on EngineTest because
// some of these tests load sheets into the shared frame cache, which must be empty before and
// after.
class SheetpackManifest : public vxtest::EngineTest {
protected:
    ScratchDir dir{"sheetpack"};
    // A 4x4 picture "base": red top half, transparent bottom-right; "dot" 1x1 blue; "run_001/002".
    void SetUp() override {
        // The override hides the base version, which would not run by itself; without this call
        // the engine state would not be reset before the test.
        EngineTest::SetUp();
        // base is 4x4: rows 0 and 1 are red, and below them the left two columns are blue and the
        // right two clear. dot is a single half-transparent green pixel. run has two 4x2 frames,
        // red and then blue, each with a clear lower row. The pixel checks in the tests below
        // follow from these.
        dir.write("base.grid",
                  ":palette R=#ff0000 B=#0000ff g=#00ff0080\n"
                  ":image base\nRRRR\nRRRR\nBB..\nBB..\n"
                  ":image dot\ng\n"
                  ":anim run\n:frame\nRRRR\n....\n:frame\nBBBB\n....\n");
    }
    bool read(const std::string& body, sheetpack::Manifest& m, Errors& errors) {
        return sheetpack::readManifest(dir.write("m.sheet", "grid base.grid\n" + body), m, errors);
    }
};

TEST_F(SheetpackManifest, DerivedPictures) {
    // The picture lies in a subfolder, yet its default name is the bare file name, "star"; a
    // second word on the png line replaces it.
    dir.writePng("sub/star.png", 2, 3, {9, 8, 7, 255});
    sheetpack::Manifest m;
    Errors errors;
    ASSERT_TRUE(read("png sub/star.png\n"
                     "png sub/star.png star2\n"
                     "alias same base\n"
                     "recolour blue base #ff0000>#0000ff #0000ff>#ff000080\n"
                     "stack layered base dot_big\n"
                     "scale dot_big dot 4\n"  // used above before it exists: an error, see below
                     "scale big base 1.5\n"
                     "split half base 2\n"
                     "split legs run 1\n"
                     "recolour run_red run #0000ff>#ff0000\n"
                     "omit dot run\n",
                     m, errors) == false);
    // Only the stack line failed (its layer did not exist yet); everything else was made.
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_NE(errors[0].find("m.sheet:6: no picture or animation named 'dot_big'"), std::string::npos) << errors[0];

    auto& e = m.exported;
    for (const char* n : {"base", "star", "star2", "same", "blue", "dot_big", "big", "half_top", "half_bottom",
                          "legs_top_001", "legs_bottom_002", "run_red_001", "run_red_002"})
        EXPECT_TRUE(e.count(n)) << n;
    // Naming an animation in omit takes out all its frames. Pictures derived from omitted ones,
    // such as dot_big and the legs halves, stay.
    EXPECT_FALSE(e.count("dot"));  // omitted
    EXPECT_FALSE(e.count("run_001"));

    EXPECT_EQ(px(e.at("star"), 1, 2), vx::Color4B(9, 8, 7, 255));
    EXPECT_EQ(px(e.at("blue"), 0, 0), vx::Color4B(0, 0, 255, 255));   // one swap per pixel
    // This pixel was blue, so the second swap applies and brings its own alpha, 0x80 = 128. A red
    // pixel turned blue by the first swap is not swapped again.
    EXPECT_EQ(px(e.at("blue"), 0, 3), vx::Color4B(255, 0, 0, 128));
    EXPECT_EQ(px(e.at("run_red_002"), 0, 0), vx::Color4B(255, 0, 0, 255));
    EXPECT_EQ(e.at("dot_big").w, 4);
    EXPECT_EQ(e.at("big").w, 6);
    EXPECT_EQ(px(e.at("big"), 5, 5), vx::Color4B(0, 0, 0, 0));
    // Scaling by 1.5 takes the nearest source pixel: (2,3) goes back to 2 / 1.5 = 1 and 3 / 1.5 =
    // 2, a blue pixel of base, and (5,5) goes back to (3,3), which is clear.
    EXPECT_EQ(px(e.at("big"), 2, 3), vx::Color4B(0, 0, 255, 255));
    // Halves keep the whole canvas.
    EXPECT_EQ(e.at("half_top").h, 4);
    // Splitting at row 2 gives rows 0 and 1 to the top half and the rest to the bottom half. Each
    // half is clear where the other has its pixels.
    EXPECT_EQ(px(e.at("half_top"), 0, 2).a, 0);
    EXPECT_EQ(px(e.at("half_top"), 0, 1).a, 255);
    EXPECT_EQ(px(e.at("half_bottom"), 0, 1).a, 0);
    EXPECT_EQ(px(e.at("half_bottom"), 0, 2).a, 255);
}

TEST_F(SheetpackManifest, StackComposesLayersInOrder) {
    sheetpack::Manifest m;
    Errors errors;
    // Later layers lie on top. Green with alpha 128 over opaque red leaves 255 - 128 = 127 of the
    // red and adds 128 of green, with full alpha. Over a clear pixel the green keeps its own
    // colour and alpha.
    ASSERT_TRUE(read("scale dot4 dot 4\nstack s base dot4\nstack moving run run\n", m, errors)) << joined(errors);
    // Half-transparent green over red and over nothing.
    EXPECT_EQ(px(m.exported.at("s"), 0, 0), vx::Color4B(127, 128, 0, 255));
    EXPECT_EQ(px(m.exported.at("s"), 3, 3), vx::Color4B(0, 255, 0, 128));
    // Animations are stacked frame by frame, so two layers of two frames give two frames.
    EXPECT_TRUE(m.exported.count("moving_002"));
}

TEST_F(SheetpackManifest, LoopsAndVariablesWriteTheCommandsOut) {
    dir.write("tpl.grid", ":palette R=#ff0000\n:image tpl\nR\n");
    // Uses a variable that the including file sets just before its include line, so it shows that
    // variables reach into included files.
    dir.write("part.inc", "; a part\nalias ${what} tpl\n");
    sheetpack::Manifest m;
    Errors errors;
    // Variables are replaced from the inside out: with K = 1, ${tint_${K}} becomes ${tint_1} and
    // then the two swaps that set stored. The nested loops make 2 * 2 = 4 pictures. The canvas
    // numbers are width, height, x and y, so dot lands at (2,1) of a 3x2 canvas, and run is moved
    // one pixel to the left.
    ASSERT_TRUE(read("set tint_0 #ff0000>#00ff00\n"
                     "set tint_1 #ff0000>#0000ff #0000ff>#ffffff\n"
                     "for K in 0 1\n"
                     "  for D in up down\n"
                     "    recolour base_${K}_${D} base ${tint_${K}}\n"
                     "  end\n"
                     "end\n"
                     "for K in 9\n"
                     "  alias dot_${K} dot\n"
                     "end\n"
                     "canvas placed dot 3 2 2 1\n"
                     "canvas legs run 6 2 -1 0\n"
                     "templates tpl.grid\n"
                     "set what from_tpl\n"
                     "include part.inc\n",
                     m, errors))
        << joined(errors);
    EXPECT_FALSE(m.exported.count("tpl"));  // templates derive, never show
    EXPECT_TRUE(m.exported.count("from_tpl"));
    // The included file must be listed among the inputs, next to the manifest's grids.
    EXPECT_NE(std::find(m.inputs.begin(), m.inputs.end(), dir.path("part.inc")), m.inputs.end());
    const auto& e = m.exported;
    for (const char* n : {"base_0_up", "base_0_down", "base_1_up", "base_1_down", "dot_9", "legs_001", "legs_002"})
        EXPECT_TRUE(e.count(n)) << n;
    // The pattern with its variables unreplaced must not show up as a name.
    EXPECT_FALSE(e.count("base_${K}_${D}"));
    EXPECT_EQ(px(e.at("base_0_up"), 0, 0), vx::Color4B(0, 255, 0, 255));
    EXPECT_EQ(px(e.at("base_1_down"), 0, 0), vx::Color4B(0, 0, 255, 255));
    EXPECT_EQ(px(e.at("base_1_down"), 0, 2), vx::Color4B(255, 255, 255, 255));  // one swap per pixel
    // The canvas keeps its size; the picture sits at its place, clipped at the edges.
    EXPECT_EQ(e.at("placed").w, 3);
    EXPECT_EQ(e.at("placed").h, 2);
    EXPECT_EQ(px(e.at("placed"), 2, 1), vx::Color4B(0, 255, 0, 128));
    EXPECT_EQ(px(e.at("placed"), 1, 1).a, 0);
    EXPECT_EQ(px(e.at("legs_002"), 0, 0), vx::Color4B(0, 0, 255, 255));
    // The four pixels of run's row start at column -1, so they fill columns 0 to 2 and leave
    // column 3 clear.
    EXPECT_EQ(px(e.at("legs_002"), 3, 0).a, 0);
}

TEST_F(SheetpackManifest, ReportsMistakesWithFileAndLine) {
    dir.write("bad.grid", ":image x\nQ\n");
    dir.write("bad.inc", "; fine\nalias a nothing\n");
    // Without a depth limit this file would be read forever; the error comes from the limit and
    // names the line of the include.
    dir.write("self.inc", "include self.inc\n");
    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    // Line numbers start at 2 for each body. A missing end is reported at its for line, a stray
    // end at its own. Mistakes in grid or included files carry the name and line of that file.
    // Names ending in _001, _002 and _003 together act as an animation, which is how three aliases
    // of dot make a three-frame r3 to set against the two frames of run.
    const std::vector<Case> cases = {
        {"unknown command", "shrink a base\n", "m.sheet:2: unknown command 'shrink'"},
        {"missing source", "alias a nothing\n", "m.sheet:2: no picture or animation named 'nothing'"},
        {"defined twice", "alias a base\nalias a dot\n", "m.sheet:3: 'a' is already defined ("},
        {"grid defines a name twice", "grid base.grid\n", "m.sheet:2: 'base' is already defined"},
        {"bad pad", "pad 9\n", "m.sheet:2: pad must be 1 to 4"},
        {"pad not a number", "pad two\n", "m.sheet:2: pad must be"},
        {"split outside the picture", "split h base 4\n", "m.sheet:2: split row 4 is not inside 'base'"},
        {"split row not a number", "split h base 1.5\n", "m.sheet:2: split row '1.5'"},
        {"bad scale", "scale b base -2\n", "m.sheet:2: scale factor '-2'"},
        {"scale too large", "scale b base 600\n", "m.sheet:2: scale factor"},
        {"stack of two sizes", "stack s base dot\n", "m.sheet:2: stack layers differ in size ('dot')"},
        {"stack of two frame counts", "alias r3_001 dot\nalias r3_002 dot\nalias r3_003 dot\nstack s run r3\n",
         "m.sheet:5: the animations of the stack have different frame counts"},
        {"bad colour swap", "recolour c base #ff0000-#00ff00\n", "m.sheet:2: colour swap '#ff0000-#00ff00'"},
        {"wrong argument count", "alias a\n", "m.sheet:2: usage: alias NEW SOURCE"},
        {"missing grid", "grid absent.grid\n", "m.sheet:2: cannot read grid file"},
        {"missing png", "png absent.png\n", "m.sheet:2: cannot read PNG"},
        {"bad grid", "grid bad.grid\n", "bad.grid:2: character 'Q' is not in the palette"},
        {"bad frame name", "alias a/b base\n", "m.sheet:2: 'a/b' is not a frame name"},
        {"for without end", "for K in 1 2\nalias a_${K} base\n", "m.sheet:2: \"for\" without its \"end\""},
        {"end without for", "alias a base\nend\n", "m.sheet:3: \"end\" without a \"for\""},
        {"for without words", "for K in\nend\n", "m.sheet:2: usage: for NAME in WORDS..."},
        {"unknown variable", "for K in 1\nalias a_${J} base\nend\n", "m.sheet:3: no variable named 'J'"},
        {"loop variable gone after its loop", "for K in 1\nend\nalias a_${K} base\n",
         "m.sheet:4: no variable named 'K'"},
        {"unclosed variable", "alias a_${K base\n", "m.sheet:2: '${' without its '}'"},
        {"bad variable name", "set a-b 1\n", "m.sheet:2: usage: set NAME WORDS..."},
        {"canvas size not a number", "canvas c base 4x 4 0 0\n", "m.sheet:2: canvas size and place '4x'"},
        {"canvas too large", "canvas c base 4096 4 0 0\n", "m.sheet:2: a canvas is 1 to 2048 pixels"},
        {"mistake in an included file", "include bad.inc\n", "bad.inc:2: no picture or animation named 'nothing'"},
        {"missing included file", "include absent.inc\n", "m.sheet:2: cannot read included file"},
        {"a file including itself", "include self.inc\n", "self.inc:1: includes nest more than 8 deep"},
    };
    for (const auto& c : cases) {
        // A new manifest for each case: names left from an earlier body would make base.grid's
        // pictures count as defined twice.
        sheetpack::Manifest m;
        Errors errors;
        EXPECT_FALSE(read(c.body, m, errors)) << c.what;
        EXPECT_NE(joined(errors).find(c.message), std::string::npos) << c.what << ":\n" << joined(errors);
    }
    Errors errors;
    sheetpack::Manifest m;
    EXPECT_FALSE(sheetpack::readManifest(dir.path("absent.sheet"), m, errors));
    // A manifest that cannot be opened has no line to point at, so the message has only the file
    // name.
    EXPECT_NE(joined(errors).find("absent.sheet: cannot read the manifest"), std::string::npos);
}

TEST(SheetpackPack, TrimsPadsAndPacksDeterministically) {
    // 8x6 source, visible pixels only in x 5..6, y 1..3 (3 rows, 2 columns).
    Picture p(8, 6);
    for (int y = 1; y <= 3; ++y)
        for (int x = 5; x <= 6; ++x) {
            uint8_t* c = p.at(x, y);
            // Red and green hold the source column and row times ten, so a pixel found in the
            // atlas tells where it came from: (50, 10) is column 5, row 1.
            c[0] = static_cast<uint8_t>(x * 10);
            c[1] = static_cast<uint8_t>(y * 10);
            c[2] = 0;
            c[3] = 255;
        }
    Picture blank(3, 3);
    Picture tall(2, 10);
    // Sets every byte, alpha included, so the whole 2x10 picture is visible and nothing is
    // trimmed.
    std::fill(tall.rgba.begin(), tall.rgba.end(), 200);
    std::map<std::string, Picture> pics{{"p", p}, {"blank", blank}, {"tall", tall}};

    sheetpack::Sheet s;
    std::string error;
    // With 2 pixels of padding on each side the cells are 5x5, 6x7 and 6x14. Side by side they
    // need 5 + 6 + 6 = 17 columns, one more than 16, and 14 rows, which fit in 16.
    ASSERT_TRUE(sheetpack::packSheet(pics, 2, s, error)) << error;
    // Rows of 16 would need a 32-high sheet; 32 wide holds all three in one row.
    EXPECT_EQ(s.atlas.w, 32);
    EXPECT_EQ(s.atlas.h, 16);
    ASSERT_EQ(s.frames.size(), 3u);
    // Frames come out in name order, with .png added to the picture's name.
    EXPECT_EQ(s.frames[0].name, "blank.png");
    const auto& f = s.frames[1];
    EXPECT_EQ(f.name, "p.png");
    EXPECT_EQ(f.w, 2);
    EXPECT_EQ(f.h, 3);
    EXPECT_EQ(f.sourceW, 8);
    EXPECT_EQ(f.sourceH, 6);
    // The offset runs from the source's centre to the trimmed frame's centre. Columns 5 and 6 span
    // 5 to 7, so 6 - 4 = 2; rows 1 to 3 span 1 to 4, so 3 - 2.5 = 0.5 with y turned upward.
    EXPECT_FLOAT_EQ(f.offsetX, 2);     // centre at x 6 of 8
    EXPECT_FLOAT_EQ(f.offsetY, 0.5f);  // centre at y 2.5 of 6, measured upward
    // The picture itself, then its edges repeated two pixels out (corners included).
    EXPECT_EQ(px(s.atlas, f.x, f.y), vx::Color4B(50, 10, 0, 255));
    EXPECT_EQ(px(s.atlas, f.x + 1, f.y + 2), vx::Color4B(60, 30, 0, 255));
    EXPECT_EQ(px(s.atlas, f.x - 2, f.y - 2), vx::Color4B(50, 10, 0, 255));
    // The last picture pixel is at (+1, +2), so two further out on both axes is the far corner of
    // the padding.
    EXPECT_EQ(px(s.atlas, f.x + 3, f.y + 4), vx::Color4B(60, 30, 0, 255));
    // A picture with nothing visible keeps one clear pixel.
    EXPECT_EQ(s.frames[0].w, 1);
    EXPECT_EQ(s.frames[0].sourceW, 3);

    // Cells never overlap.
    for (size_t i = 0; i < s.frames.size(); ++i)
        for (size_t j = i + 1; j < s.frames.size(); ++j) {
            const auto &a = s.frames[i], &b = s.frames[j];
            // Each frame is grown by its padding on every side. Two cells are apart if they are
            // separate along at least one axis; touching edges are allowed.
            bool apart = a.x + a.w + 2 <= b.x - 2 || b.x + b.w + 2 <= a.x - 2 || a.y + a.h + 2 <= b.y - 2 ||
                         b.y + b.h + 2 <= a.y - 2;
            EXPECT_TRUE(apart) << a.name << " / " << b.name;
        }

    // Packs the same pictures a second time: both the pixels and the plist text must come out
    // equal, so the result depends on the input alone.
    sheetpack::Sheet again;
    ASSERT_TRUE(sheetpack::packSheet(pics, 2, again, error));
    EXPECT_EQ(again.atlas.rgba, s.atlas.rgba);
    EXPECT_EQ(sheetpack::plistText(again, "x.png"), sheetpack::plistText(s, "x.png"));
}

TEST(SheetpackPack, RefusesSheetsLargerThan2048) {
    std::map<std::string, Picture> pics;
    for (const char* n : {"a", "b", "c", "d"}) pics.emplace(n, Picture(1100, 1100));
    // Visible pixels in two opposite corners keep the trimming from shrinking these otherwise
    // clear pictures. With padding each is 1104 wide and high, and two of them, 2208, do not fit
    // side by side or one above the other.
    for (auto& [n, p] : pics) p.at(0, 0)[3] = 255, p.at(1099, 1099)[3] = 255;
    sheetpack::Sheet s;
    std::string error;
    EXPECT_FALSE(sheetpack::packSheet(pics, 2, s, error));
    EXPECT_NE(error.find("do not fit in a 2048x2048 sheet"), std::string::npos) << error;

    // The visible pixels at columns 0 and 2045 keep the full width after trimming. 2046 + 2 * 2 =
    // 2050 is over 2048, so this frame fails by itself and the message names it.
    std::map<std::string, Picture> one{{"huge", Picture(2046, 4)}};
    one.at("huge").at(0, 0)[3] = 255;
    one.at("huge").at(2045, 0)[3] = 255;
    EXPECT_FALSE(sheetpack::packSheet(one, 2, s, error));
    EXPECT_NE(error.find("frame 'huge.png' does not fit"), std::string::npos) << error;
}

// The whole path: sources -> sheetpack -> PNG + plist -> frame cache -> sprites.
TEST_F(SheetpackManifest, PackedSheetLoadsAndTrimmedHalvesStayAligned) {
    dir.write("figure.grid",
              ":palette H=#aa7744 B=#3355cc\n"
              ":image figure\n"
              "........\n"
              "...HH...\n"
              "...HH...\n"
              "..BBBB..\n"
              "..BBBB..\n"
              "...BB...\n");
    // Seven frames in all: the figure, its two halves, and base, dot and the two frames of run
    // from base.grid.
    std::string manifest = dir.write("s.sheet", "grid figure.grid\ngrid base.grid\nsplit fig figure 3\n");
    Errors errors;
    std::string depfile = dir.path("s.d");
    // The out folder does not exist yet, so run has to create it before writing.
    ASSERT_TRUE(sheetpack::run(manifest, "demo", dir.path("out"), depfile, errors)) << joined(errors);
    std::string deps = slurp(depfile);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // dependency file begins with the PNG as its target.
    EXPECT_EQ(deps.rfind(dir.path("out/demo.png") + ":", 0), 0u) << deps;
    EXPECT_NE(deps.find(dir.path("figure.grid")), std::string::npos) << deps;
    EXPECT_NE(deps.find(dir.path("base.grid")), std::string::npos) << deps;

    auto& cache = vx::SpriteFrameCache::instance();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir.path("out/demo.plist")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no warning of any kind
    for (const char* n : {"figure.png", "fig_top.png", "fig_bottom.png", "base.png", "dot.png", "run_001.png",
                          "run_002.png"})
        EXPECT_NE(cache.getSpriteFrameByName(n), nullptr) << n;
    EXPECT_EQ(cache.frameCount(), 7u);

    vx::SpriteFrame* whole = cache.getSpriteFrameByName("figure.png");
    // The original size is the whole 8x6 grid, while the rectangle covers only the visible part,
    // columns 2 to 5 and rows 1 to 5.
    EXPECT_EQ(whole->getOriginalSize(), vx::Size(8, 6));
    EXPECT_EQ(whole->getRect().size, vx::Size(4, 5));

    // The two halves, drawn at the same place, cover exactly the rows the whole figure covers.
    auto box = [](vx::SpriteFrame* f) {
        vx::Sprite* s = vx::Sprite::createWithSpriteFrame(f);
        const vx::Vec2* c = s->quadCorners();
        return vx::Rect(c[1].x, c[1].y, c[2].x - c[1].x, c[2].y - c[1].y);  // from bottom-left and top-right
    };
    vx::Rect all = box(whole), top = box(cache.getSpriteFrameByName("fig_top.png")),
             bottom = box(cache.getSpriteFrameByName("fig_bottom.png"));
    // Corners are measured in the untrimmed 8x6 box with y up, so grid row r spans 6 - r - 1 to 6
    // - r. The split at row 3 falls at y 3: the top half covers y 3 to 5, the bottom half 0 to 3.
    // The top half is trimmed to 2 columns, and its offset still puts it at x 3.
    EXPECT_EQ(all, vx::Rect(2, 0, 4, 5));
    EXPECT_EQ(top, vx::Rect(3, 3, 2, 2));
    EXPECT_EQ(bottom, vx::Rect(2, 0, 4, 3));

    // The texture holds the pixels the plist says.
    vx::Image atlas;
    ASSERT_TRUE(atlas.initWithFile(dir.path("out/demo.png")));
    const vx::Rect& r = whole->getRect();
    // The first visible row of the figure reads clear, H, H, clear within the trimmed rectangle,
    // so the colour starts one pixel in and the corner itself is clear.
    EXPECT_EQ(atlas.pixel(static_cast<int>(r.origin.x) + 1, static_cast<int>(r.origin.y)), vx::Color4B(0xaa, 0x77, 0x44, 255));
    EXPECT_EQ(atlas.pixel(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y)).a, 0);
}

TEST_F(SheetpackManifest, ReportsWhatCannotBeWritten) {
    std::string manifest = dir.write("s.sheet", "grid base.grid\n");
    // A plain file stands where a parent folder is needed, so the output folder cannot be made and
    // the write has to fail.
    dir.write("blocker", "a file where the output folder should be");
    Errors errors;
    EXPECT_FALSE(sheetpack::run(manifest, "x", dir.path("blocker/out"), "", errors));
    EXPECT_NE(joined(errors).find("cannot write"), std::string::npos) << joined(errors);
}

// The demo sheet the build makes from assets/src/art.
TEST_F(SheetpackManifest, DemoSheetOfTheBuildHasItsFrames) {
    auto& cache = vx::SpriteFrameCache::instance();
    // Reads the sheet from the asset folder fixed at compile time, not from the scratch folder, so
    // the sheet must have been built before this test runs.
    std::string plist = std::string(VANTOR_ASSET_DIR) + "/tolm_res/demo0.plist";
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    struct Want {
        const char* name;
        float w, h;
    };
    for (const Want& w : {Want{"grass.png", 32, 32}, Want{"water.png", 32, 32}, Want{"spark_001.png", 16, 16},
                          Want{"spark_004.png", 16, 16}, Want{"disc.png", 64, 64}, Want{"panel.png", 24, 24}}) {
        vx::SpriteFrame* f = cache.getSpriteFrameByName(w.name);
        ASSERT_NE(f, nullptr) << w.name;
        // Compares the source sizes, which trimming does not change.
        EXPECT_EQ(f->getOriginalSize(), vx::Size(w.w, w.h)) << w.name;
    }
    EXPECT_EQ(cache.getSpriteFrameByName("disc_small.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("grass.png")->getRect().size, vx::Size(32, 32));  // tiles are not trimmed
}

}  // namespace
