// mapbake: turns a map source (a character grid and a legend) into the game's map file.
//
// A map source ("name.grid") is text, one directive a line; ';' starts a comment line, blank lines
// are ignored. Fields are written KEY=VALUE, or KEY alone for a presence flag; the keys are the
// attribute names of the map file, and every element takes only its own keys (see the tables in
// Mapbake.cpp). The output lists each element's attributes in a fixed order, whatever order the
// source gives them in, so the same source always gives the same bytes.
//
//   map mainmap 180 180          the map's name (letters, digits, '_'), columns and rows (1..256);
//                                must come first
//   legend outside.legend        a legend file beside the grid (a plain file name); may repeat
//   fill ~                       the legend character of every cell no "rows" block draws
//   info id=0 Type=Outside VolumeDay=60 MusicDay=music_1 ...   the map's MapInfo (Type required)
//   fish id=32 chance=100 WaterType=1                           MapInfo children, in source order:
//   exp PosX=.. PosY=.. Size=.. Level=..   coin (the same)      ExpLocation, CoinLocation,
//   sound name=sound_lake Type=Water topleftX=.. topleftY=.. bottomrightX=.. bottomrightY=..
//         timer=12 Volume=40                                    Sound,
//   music name=music_1 Type=Ground topleftX=.. .. Volume=0      MusicDay,
//   crop T=2 R=2 B=2 L=2 Icon=minimap_icon                      MinimapCrop
//   register name=sound_drip path=snd/sound_drip.wav [NoCache]  a sound the map registers
//   rows X Y                     the lines up to "end" are cells, from column X of row Y on; every
//   ....                         line of a block has the same length and every character is in a
//   end                          legend; blocks may not overlap
//   cell X Y seed=0 [tile=N]     more attributes for one base cell (they win over the legend's),
//                                or another tile number
//   layer2 X Y tile=N [fulltop] [MustKeepVisible]
//   cond X Y tile=N condition=590 [condition=..] [Button] [block=0] ...   a condition tile
//   exit X Y name=0_house1 leadToX=7 leadToY=12 [condition=..] [TowardCave] ...
//   npc X Y id=0 [NightOnly] [DayOnly] [DontShowBubble] [Condition=..] [NotCondition=..]
//
// A legend file maps characters to tiles, one a line:
//
//   ; comment
//   .  100                       '.' is tile "tile_100" (image "100")
//   #  107 block=1   ; cliff     with base-tile attributes; " ;" starts a comment
//   B  132 Sleep
//
// Errors are "file:line: message"; one run reports every mistake it finds and writes nothing then.
// The tool only reads the grid and the legends it names, and writes the map file (and a dependency
// file for the build); it runs nothing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mapbake {

using Errors = std::vector<std::string>;

// One attribute of an element as it will be written.
struct Attr {
    std::string name, value;  // value empty for a presence flag
    bool flag = false;
};

// What a legend character stands for.
struct LegendEntry {
    int tile = 0;
    std::vector<Attr> attrs;  // base-tile attributes, in output order
    std::string where;        // "file:line" of its definition
};
using Legend = std::map<char, LegendEntry>;

// Reads a legend's text into `out` (characters already in `out` are an error).
bool parseLegend(const std::string& text, const std::string& file, Legend& out, Errors& errors);

// The XML of one base tile: <tile name="tile_N" x=".." y=".." .../>.
std::string tileXml(int tile, int x, int y, const std::vector<Attr>& attrs);

// Reads the text of a file the grid names (a plain file name in the grid's folder).
using Reader = std::function<bool(const std::string& name, std::string& text)>;

// Bakes a grid's text into the map file's text. `inputs` receives the legend files read.
bool bake(const std::string& gridText, const std::string& gridFile, const Reader& read, std::string& xml,
          std::vector<std::string>& inputs, Errors& errors);

// The whole tool: reads `gridPath`, writes `outPath` (through a temporary file) and, when named, a
// dependency file for the build.
bool run(const std::string& gridPath, const std::string& outPath, const std::string& depfile, Errors& errors);

}  // namespace mapbake
