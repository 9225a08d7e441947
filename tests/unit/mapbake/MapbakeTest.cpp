/*
 * Checks a baker that turns a text grid plus its legend files into map XML, from one legend line
 * up to files on disk. The legend tests call the parser directly; the grid tests go through a
 * helper that serves legends from memory and collects the success flag, XML, errors and legend
 * names read. The last test runs the whole tool in a temporary folder. Good sources are compared
 * with expected XML or parts of it, and broken ones with the full error text, so a change of
 * wording, attribute order or line counting in the baker shows up here.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "Mapbake.h"

namespace {

using mapbake::Errors;

// Puts each error on a line of its own for the failure messages; an empty list gives an empty
// string.
std::string joined(const Errors& e) {
    std::string s;
    for (const auto& x : e) s += x + "\n";
    return s;
}

// Bakes a grid whose legends come from `files`.
struct Bake {
    // Starts false with an empty text and empty lists, so what a test reads afterwards was put
    // there by the bake.
    bool ok = false;
    std::string xml;
    Errors errors;
    // The legends asked for while baking, under the names the grid gives them; the grid itself is
    // not among them.
    std::vector<std::string> inputs;
};
// Works without touching the disk: the key of each entry in the file table is the name written
// after "legend" in the grid, and the value is that legend's whole text.
Bake bakeGrid(const std::string& grid, const std::map<std::string, std::string>& files) {
    Bake b;
    // The lambda holds the file table by reference, which is enough because it is called only
    // during the bake below, while the table is still alive.
    mapbake::Reader read = [&](const std::string& name, std::string& text) {
        auto it = files.find(name);
        // A name not in the table counts as an unreadable file, and the text stays untouched. The
        // "missing legend" row further down relies on this to get its "cannot read legend" error.
        if (it == files.end()) return false;
        text = it->second;
        return true;
    };
    // The path is only a label here, but it shows in the results: grid errors start with
    // "maps/test.grid", legend errors take its folder ("maps/bad:2"), and the XML heading keeps
    // just "test.grid".
    b.ok = mapbake::bake(grid, "maps/test.grid", read, b.xml, b.inputs, b.errors);
    return b;
}

// Each legend field, and the tile XML it gives on cell (0,0).
TEST(MapbakeLegend, EachFieldGivesItsAttribute) {
    struct Row {
        // Must start with the legend character itself, without leading blanks, because the loop
        // compares the parsed key with the first character of this text.
        const char* line;
        const char* xml;
    } rows[] = {
        {". 100", "<tile name=\"tile_100\" x=\"0\" y=\"0\"/>"},
        {"# 107 block=1", "<tile name=\"tile_107\" x=\"0\" y=\"0\" block=\"1\"/>"},
        {"~ 106 block=6 nomonster=1", "<tile name=\"tile_106\" x=\"0\" y=\"0\" block=\"6\" nomonster=\"1\"/>"},
        {"* 150 DoT=5 DoTAnimation=2", "<tile name=\"tile_150\" x=\"0\" y=\"0\" DoT=\"5\" DoTAnimation=\"2\"/>"},
        {"O 8002 block=1 AcceptCondition=590",
         "<tile name=\"tile_8002\" x=\"0\" y=\"0\" block=\"1\" AcceptCondition=\"590\"/>"},
        {"F 120 WorkbenchTool=0 block=1", "<tile name=\"tile_120\" x=\"0\" y=\"0\" block=\"1\" WorkbenchTool=\"0\"/>"},
        {"| 130 nocrosswest nocrossnorth nocrosseast nocrosssouth",
         "<tile name=\"tile_130\" x=\"0\" y=\"0\" nocrossnorth=\"true\" nocrosseast=\"true\" nocrosssouth=\"true\" "
         "nocrosswest=\"true\"/>"},
        {"B 132 Sleep", "<tile name=\"tile_132\" x=\"0\" y=\"0\" Sleep=\"true\"/>"},
        {"K 125 MustKeepVisible", "<tile name=\"tile_125\" x=\"0\" y=\"0\" MustKeepVisible=\"true\"/>"},
        {"s 2901 seed=3", "<tile name=\"tile_2901\" x=\"0\" y=\"0\" seed=\"3\"/>"},
        {"b 134 bbB=4 bbT=8 bbR=2 bbL=1",
         "<tile name=\"tile_134\" x=\"0\" y=\"0\" bbL=\"1\" bbR=\"2\" bbT=\"8\" bbB=\"4\"/>"},
        {"0 0", "<tile name=\"tile_0\" x=\"0\" y=\"0\"/>"},
        {"# 107 block=1 ; cliff, Sleep=x", "<tile name=\"tile_107\" x=\"0\" y=\"0\" block=\"1\"/>"},
    };
    // Each row gets a fresh legend and error list, so characters that occur in two rows, such as
    // '#', do not count as defined twice.
    for (const Row& r : rows) {
        mapbake::Legend legend;
        Errors errors;
        ASSERT_TRUE(mapbake::parseLegend(r.line, "t.legend", legend, errors)) << r.line << "\n" << joined(errors);
        // Stops the test unless there is exactly one entry, since the next line dereferences the
        // first one, which an empty legend does not have.
        ASSERT_EQ(legend.size(), 1u) << r.line;
        const auto& [c, e] = *legend.begin();
        EXPECT_EQ(c, r.line[0]);
        // Attributes come out in a fixed order, not in the order of the source: "bbB=4 bbT=8 bbR=2
        // bbL=1" is written as bbL, bbR, bbT, bbB. A flag without a value becomes "true", and text
        // after ';' is dropped, so "Sleep=x" in the last row's remark raises no error.
        EXPECT_EQ(mapbake::tileXml(e.tile, 0, 0, e.attrs), r.xml) << r.line;
    }
}

TEST(MapbakeLegend, BadLinesAreReportedWithFileAndLine) {
    struct Row {
        const char* text;
        const char* error;  // the whole first error
    } rows[] = {
        {"ab 100", "t.legend:1: a legend line starts with one character, not 'ab'"},
        {"; fine\nx", "t.legend:2: character 'x' has no tile number"},
        {"x grass", "t.legend:1: 'grass' is not a tile number (0 to 99999999)"},
        {"x -4", "t.legend:1: '-4' is not a tile number (0 to 99999999)"},
        {"x 100 block=9", "t.legend:1: block='9' is not a whole number from 0 to 7"},
        {"x 100 block=1x", "t.legend:1: block='1x' is not a whole number from 0 to 7"},
        {"x 100 colour=3", "t.legend:1: unknown field 'colour'"},
        {"x 100 Sleep=1", "t.legend:1: 'Sleep' is a flag and takes no value"},
        {"x 100 block", "t.legend:1: 'block' needs a value (block=...)"},
        {"x 100 block=1 block=2", "t.legend:1: 'block' is given twice"},
        {"x 100 WorkbenchTool=4", "t.legend:1: WorkbenchTool='4' is not a whole number from -1 to 3"},
        {"x 100\n\nx 101", "t.legend:3: character 'x' is already defined (t.legend:1)"},
    };
    for (const Row& r : rows) {
        mapbake::Legend legend;
        Errors errors;
        EXPECT_FALSE(mapbake::parseLegend(r.text, "t.legend", legend, errors)) << r.text;
        // An ASSERT, not an EXPECT, because reading the first element of an empty list is
        // undefined.
        ASSERT_FALSE(errors.empty()) << r.text;
        EXPECT_EQ(errors[0], r.error) << r.text;
    }
}

// Shared by the grid tests and the file test, which count on '.' and 'd' being walkable and on '#'
// and '~' carrying a block value. Keep 'x' and '?' out of it: the broken sources use them as
// unknown characters.
const char* kLegend =
    "; a tiny legend\n"
    ". 100\n"
    "# 107 block=1\n"
    "d 118\n"
    "~ 105 block=2\n"
    "g 2901 seed=0\n"
    "O 8002 block=1 AcceptCondition=590\n";

// Everything the format has, in a 4x3 map, against the exact file.
TEST(MapbakeGrid, TinyMapGivesTheExactFile) {
    // Uses each directive once, apart from "fill", in an order unlike that of the output:
    // "register" comes late here but lands in the resources at the top. The exit sits on the 'd'
    // at (1,2) because an exit needs a walkable cell. The "cell" line changes 'g' at (2,1) from
    // tile 2901 with seed 0 to tile 2902 with seed 1.
    const std::string grid =
        "; tiny\n"
        "map tiny 4 3\n"
        "legend tiny.legend\n"
        "info Type=Inside MusicDay=music_7 id=151 VolumeDay=60\n"
        "fish id=33 chance=100 WaterType=1\n"
        "sound name=sound_drip topleftX=0 topleftY=0 bottomrightX=4 bottomrightY=3 timer=8 Volume=40\n"
        "crop T=1 R=1 B=1 L=1 Icon=minimap_icon\n"
        "register name=sound_drip path=snd/sound_drip.wav\n"
        "rows 0 0\n"
        "#O##\n"
        "#.g~\n"
        "#d##\n"
        "end\n"
        "cell 2 1 seed=1 tile=2902\n"
        "layer2 2 0 tile=2903 fulltop\n"
        "cond 1 0 tile=8003 condition=590 Button block=0\n"
        "exit 1 2 name=mainmap leadToX=42 leadToY=28\n"
        "npc 1 1 id=2 Condition=5\n";
    Bake b = bakeGrid(grid, {{"tiny.legend", kLegend}});
    ASSERT_TRUE(b.ok) << joined(b.errors);
    // Tiles run row by row from the top left, x fastest. The layer2 and condition tiles do not
    // replace what lies below them: (2,0) is still tile 107 and (1,0) still tile 8002 in the tiles
    // section.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- Made by mapbake from test.grid; edit that, not this. -->\n"
        "<root>\n"
        "  <resources>\n"
        "    <sounds>\n"
        "      <sound name=\"sound_drip\" path=\"snd/sound_drip.wav\"/>\n"
        "    </sounds>\n"
        "  </resources>\n"
        "  <MapInfo id=\"151\" VolumeDay=\"60\" MusicDay=\"music_7\" Type=\"Inside\">\n"
        "    <fish id=\"33\" chance=\"100\" WaterType=\"1\"/>\n"
        "    <Sound name=\"sound_drip\" topleftX=\"0\" topleftY=\"0\" bottomrightX=\"4\" bottomrightY=\"3\" timer=\"8\" "
        "Volume=\"40\"/>\n"
        "    <MinimapCrop T=\"1\" R=\"1\" B=\"1\" L=\"1\" Icon=\"minimap_icon\"/>\n"
        "  </MapInfo>\n"
        "  <tiles sizeX=\"4\" sizeY=\"3\">\n"
        "    <tile name=\"tile_107\" x=\"0\" y=\"0\" block=\"1\"/>\n"
        "    <tile name=\"tile_8002\" x=\"1\" y=\"0\" block=\"1\" AcceptCondition=\"590\"/>\n"
        "    <tile name=\"tile_107\" x=\"2\" y=\"0\" block=\"1\"/>\n"
        "    <tile name=\"tile_107\" x=\"3\" y=\"0\" block=\"1\"/>\n"
        "    <tile name=\"tile_107\" x=\"0\" y=\"1\" block=\"1\"/>\n"
        "    <tile name=\"tile_100\" x=\"1\" y=\"1\"/>\n"
        "    <tile name=\"tile_2902\" x=\"2\" y=\"1\" seed=\"1\"/>\n"
        "    <tile name=\"tile_105\" x=\"3\" y=\"1\" block=\"2\"/>\n"
        "    <tile name=\"tile_107\" x=\"0\" y=\"2\" block=\"1\"/>\n"
        "    <tile name=\"tile_118\" x=\"1\" y=\"2\"/>\n"
        "    <tile name=\"tile_107\" x=\"2\" y=\"2\" block=\"1\"/>\n"
        "    <tile name=\"tile_107\" x=\"3\" y=\"2\" block=\"1\"/>\n"
        "  </tiles>\n"
        "  <layer2>\n"
        "    <tile name=\"tile_2903\" posX=\"2\" posY=\"0\" fulltop=\"true\"/>\n"
        "  </layer2>\n"
        "  <conditions>\n"
        "    <tile name=\"tile_8003\" posX=\"1\" posY=\"0\" block=\"0\" condition=\"590\" Button=\"true\"/>\n"
        "  </conditions>\n"
        "  <transitions>\n"
        "    <transition x=\"1\" y=\"2\" name=\"mainmap\" leadToX=\"42\" leadToY=\"28\"/>\n"
        "  </transitions>\n"
        "  <NPCs>\n"
        "    <NPC x=\"1\" y=\"1\" id=\"2\" Condition=\"5\"/>\n"
        "  </NPCs>\n"
        "</root>\n";
    EXPECT_EQ(b.xml, expected);
    // One legend line gives one input, by its plain name and without the grid's folder.
    EXPECT_EQ(b.inputs, std::vector<std::string>{"tiny.legend"});
    // The same source, again, gives the same bytes.
    EXPECT_EQ(bakeGrid(grid, {{"tiny.legend", kLegend}}).xml, b.xml);
}

// The 2x2 block starts at column 2, row 1, so it covers 4 of the 20 cells and the fill character
// supplies the other 16.
TEST(MapbakeGrid, FillAndBlocksAtAnOffset) {
    const std::string grid =
        "map sea 5 4\nlegend l\ninfo Type=Outside\nfill ~\n"
        "rows 2 1\n"
        "#.\n"
        "..\n"
        "end\n";
    Bake b = bakeGrid(grid, {{"l", kLegend}});
    ASSERT_TRUE(b.ok) << joined(b.errors);
    // Four probes around the block's edges: (1,1) just left of it is fill, (2,1) is its first
    // character, (3,2) its last, and (4,3) is the map's far corner, fill again. An offset with
    // column and row swapped would fail here.
    EXPECT_NE(b.xml.find("<tile name=\"tile_105\" x=\"1\" y=\"1\" block=\"2\"/>"), std::string::npos);
    EXPECT_NE(b.xml.find("<tile name=\"tile_107\" x=\"2\" y=\"1\" block=\"1\"/>"), std::string::npos);
    EXPECT_NE(b.xml.find("<tile name=\"tile_100\" x=\"3\" y=\"2\"/>"), std::string::npos);
    EXPECT_NE(b.xml.find("<tile name=\"tile_105\" x=\"4\" y=\"3\" block=\"2\"/>"), std::string::npos);
    // With only a Type given, the info element closes itself; the sections without content are
    // still written, as empty elements, instead of being left out.
    EXPECT_NE(b.xml.find("<MapInfo Type=\"Outside\"/>"), std::string::npos);
    EXPECT_NE(b.xml.find("<sounds/>"), std::string::npos);
    EXPECT_NE(b.xml.find("<transitions/>"), std::string::npos);
}

// Broken sources: each is refused, with the file and line of the mistake.
TEST(MapbakeGrid, MalformedSourcesAreReportedWithFileAndLine) {
    // A 3x2 map, so the last column is 2 and the last row 1. Adding a line here shifts the line
    // numbers in nearly all the expected errors below.
    const std::string head = "map m 3 2\nlegend l\ninfo Type=Cave\n";  // lines 1-3
    const std::string body = "rows 0 0\n...\n#d#\nend\n";                // lines 4-7
    struct Row {
        const char* what;
        // Owns its text, because most rows build it by joining strings; a plain pointer would be
        // left pointing into a destroyed temporary.
        std::string grid;
        // Mistakes tied to one line carry its number. Those that show only over the whole source,
        // such as undrawn cells or a repeated seed number, name the file alone.
        const char* error;  // expected among the errors
    } rows[] = {
        {"unknown character", head + "rows 0 0\n.x.\n###\nend\n", "maps/test.grid:5: column 1: character 'x' is in no legend"},
        {"ragged rows", head + "rows 0 0\n...\n##\nend\n", "maps/test.grid:6: this row has 2 cells, the block's first row 3"},
        {"row past the right edge", head + "rows 1 0\n...\nend\n",
         "maps/test.grid:5: the row runs to column 3, past the map's last column 2"},
        {"row past the bottom", head + "rows 0 1\n...\n...\nend\n", "maps/test.grid:6: row 2 is past the map's last row 1"},
        {"block without end", head + "rows 0 0\n...\n...\n", "maps/test.grid:4: this rows block has no \"end\""},
        {"overlapping blocks", head + body + "rows 2 1\n.\nend\n",
         "maps/test.grid:9: column 2 of row 1 is drawn by an earlier block too"},
        {"cells left undrawn", head + "rows 0 0\n...\nend\n",
         "maps/test.grid: 3 cells are drawn by no rows block, the first (0,1); give \"fill C\" or draw them"},
        {"no map line first", "legend l\n", "maps/test.grid:1: the first line must be \"map NAME COLUMNS ROWS\""},
        {"empty source", "; nothing\n", "maps/test.grid: no \"map NAME COLUMNS ROWS\" line"},
        // Lines of vertical white space only are blank lines (once they read past a list of words).
        {"lines of vertical space only", "map m 3 2\n\v\f\nlegend l\ninfo Type=Cave\n\v\n",
         "maps/test.grid: 6 cells are drawn by no rows block, the first (0,0); give \"fill C\" or draw them"},
        {"bad map name", "map ../x 3 2\n", "maps/test.grid:1: '../x' is not a map name (letters, digits and '_', at most 49)"},
        {"map too large", "map m 300 2\n", "maps/test.grid:1: a map has 1 to 256 columns and rows"},
        {"no info", "map m 3 2\nlegend l\n" + body, "maps/test.grid: no \"info\" line (the map needs at least Type=...)"},
        {"info without Type", "map m 3 2\nlegend l\ninfo id=3\n" + body, "maps/test.grid:3: missing field 'Type'"},
        {"unknown Type", "map m 3 2\nlegend l\ninfo Type=Attic\n" + body,
         "maps/test.grid:3: Type='Attic' is not one of Outside|Cave|Inside|OutsideNoMap"},
        {"unknown directive", head + body + "portal 1 1\n", "maps/test.grid:8: unknown directive 'portal'"},
        {"legend path outside the folder", "map m 3 2\nlegend ../secret\n",
         "maps/test.grid:2: a legend is a plain file name beside the grid, not '../secret'"},
        {"absolute legend path", "map m 3 2\nlegend /etc/passwd\n",
         "maps/test.grid:2: a legend is a plain file name beside the grid, not '/etc/passwd'"},
        {"missing legend", "map m 3 2\nlegend nothere\n", "maps/test.grid:2: cannot read legend 'nothere'"},
        {"bad legend line", "map m 3 2\nlegend bad\n", "maps/bad:2: unknown field 'wet'"},
        {"fill character unknown", head + "fill ?\n", "maps/test.grid:4: fill character '?' is in no legend"},
        {"position outside", head + body + "npc 3 0 id=1\n", "maps/test.grid:8: cell (3,0) is outside the 3x2 map"},
        {"position not numbers", head + body + "npc a b id=1\n", "maps/test.grid:8: 'a b' is not a column and a row"},
        {"exit to a bad map name", head + body + "exit 1 1 name=../x leadToX=1 leadToY=1\n",
         "maps/test.grid:8: name='../x' is not a map name (letters, digits and '_', at most 49)"},
        {"exit without arrival", head + body + "exit 1 1 name=mainmap\n", "maps/test.grid:8: missing field 'leadToX'"},
        {"exit on a wall", head + body + "exit 0 1 name=mainmap leadToX=1 leadToY=1\n",
         "maps/test.grid:8: the exit's cell is not walkable (block 1)"},
        {"arrival off the byte range", head + body + "exit 1 1 name=mainmap leadToX=300 leadToY=1\n",
         "maps/test.grid:8: leadToX='300' is not a whole number from 0 to 255"},
        {"two NPCs on a cell", head + body + "npc 1 0 id=1\nnpc 1 0 id=2\n",
         "maps/test.grid:9: cell (1,0) has an NPC already (maps/test.grid:8)"},
        {"NPC on an exit", head + body + "exit 1 1 name=mainmap leadToX=1 leadToY=1\nnpc 1 1 id=2\n",
         "maps/test.grid:9: an NPC stands on an exit"},
        {"condition tile without condition", head + body + "cond 1 0 tile=8003 Button\n",
         "maps/test.grid:8: missing field 'condition'"},
        {"condition tile without tile", head + body + "cond 1 0 condition=5\n", "maps/test.grid:8: 'cond' needs tile=N"},
        {"seed number twice", head + body + "cell 0 0 seed=4\ncell 1 0 seed=4\n",
         "maps/test.grid: seed 4 is on (0,0) and (1,0)"},
        {"cell given twice", head + body + "cell 0 0 block=0\ncell 0 0 Sleep\n",
         "maps/test.grid:9: cell (0,0) is given twice"},
        {"sound zone without timer", head + body + "sound name=s topleftX=0 topleftY=0 bottomrightX=1 bottomrightY=1 Volume=4\n",
         "maps/test.grid:8: missing field 'timer'"},
        {"info given twice", head + body + "info Type=Cave\n", "maps/test.grid:8: \"info\" is given twice"},
        {"music name with a quote", "map m 3 2\nlegend l\ninfo Type=Cave MusicDay=a\"b\n" + body,
         "maps/test.grid:3: MusicDay='a\"b' is not at most 99 letters, digits and \"_./-\""},
    };
    const std::map<std::string, std::string> files = {{"l", kLegend}, {"bad", "; bad\n. 100 wet=1\n"}};
    for (const Row& r : rows) {
        Bake b = bakeGrid(r.grid, files);
        EXPECT_FALSE(b.ok) << r.what;
        // A refused source must give no XML at all, not the part made before the mistake was
        // found.
        EXPECT_TRUE(b.xml.empty()) << r.what;
        // Looks through the whole list for an exact match, since one broken source may bring
        // further errors; sources cut short after their mistake also lack later parts, such as the
        // info line.
        bool found = false;
        for (const auto& e : b.errors) found = found || e == r.error;
        EXPECT_TRUE(found) << r.what << ": expected\n  " << r.error << "\ngot\n" << joined(b.errors);
    }
}

// The tool on files: a good source is written; a bad one writes nothing and says where.
TEST(MapbakeRun, WritesTheMapOrNothing) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folders.
    const auto dir = std::filesystem::temp_directory_path() / ("vx_mapbake_" + std::to_string(::getpid()));
    // Ids are reused, so a folder left by an earlier run could bear the same name; its old output
    // would upset the check that a bad source writes nothing.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Binary mode keeps the line ends as given. The stream is a temporary that closes at the end
    // of the statement, so the text is on disk before the tool reads it.
    auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; };
    write("l", kLegend);
    write("good.grid", "map good 2 1\nlegend l\ninfo Type=Inside\nrows 0 0\n.d\nend\n");
    write("bad.grid", "map bad 2 1\nlegend l\ninfo Type=Inside\nrows 0 0\n.?\nend\n");
    Errors errors;
    // The "out" folder is not made by this test, so the run also has to create the folder its map
    // goes into.
    const std::string out = (dir / "out" / "good.data").string(), dep = (dir / "good.d").string();
    ASSERT_TRUE(mapbake::run((dir / "good.grid").string(), out, dep, errors)) << joined(errors);
    std::ifstream in(out, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), {});
    // The row ".d" puts 'd', tile 118, at column 1, which shows that the legend beside the grid
    // was found and used.
    EXPECT_NE(xml.find("<tile name=\"tile_118\" x=\"1\" y=\"0\"/>"), std::string::npos);
    std::ifstream d(dep);
    const std::string deps((std::istreambuf_iterator<char>(d)), {});
    // The dependency file has to name the grid as well as the legend, as the map depends on both.
    EXPECT_NE(deps.find("good.grid"), std::string::npos);
    EXPECT_NE(deps.find((dir / "l").string()), std::string::npos);

    // Starts the bad run with an empty list, so the count of one below speaks for that run alone.
    errors.clear();
    // Lies directly in the folder made above, so a missing file here means the source was refused,
    // not that there was nowhere to write it.
    const std::string badOut = (dir / "bad.data").string();
    EXPECT_FALSE(mapbake::run((dir / "bad.grid").string(), badOut, "", errors));
    EXPECT_FALSE(std::filesystem::exists(badOut));
    // Stricter than the table of broken grids: a single unknown character must give one error and
    // no others following from it.
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    // Lines count from 1 but columns from 0: '?' is the second character of the fifth line, hence
    // ":5: column 1".
    EXPECT_EQ(errors[0], (dir / "bad.grid").string() + ":5: column 1: character '?' is in no legend");
    std::filesystem::remove_all(dir);
}

}  // namespace
