// sheetpack: turns frame sources into one atlas picture and one sheet description (plist).
//
// Sources are PNG files and palette-grid text art. A grid file holds one picture or a few:
//
//   ; comment lines start with ';', blank lines are ignored
//   :palette G=#3a7d2c g=#4c9a3a w=#ffffff80     character = #RRGGBB or #RRGGBBAA; '.' is transparent
//   :image grass                                 a picture, frame "grass.png"
//   GGgG
//   gGGG
//   :anim spark                                  an animation: frames "spark_001.png", "spark_002.png"...
//   :frame
//   ..w..
//   :frame
//   .www.
//
// Palettes accumulate through the file (a character may not change colour). Every row of a picture
// has the same width; the frames of an animation have the same size.
//
// A manifest lists what goes into one sheet, line by line (names are frame names without ".png"; a name
// that is not a picture stands for the animation name_001, name_002, ... and derived pictures follow
// it frame by frame):
//
//   pad 2                          edge pixels repeated around each frame (1..4, default 2)
//   grid tiles.grid                every picture of a grid file (paths relative to the manifest)
//   templates hero.grid            the same, for deriving only: none of them is written to the sheet
//   include hero_looks.inc         the lines of another manifest file, read here with the variables
//                                  set so far (its mistakes are reported with its own name and lines)
//   png art/star.png [NAME]        a PNG picture (named after the file unless NAME is given)
//   alias NEW SRC                  the same picture under another name
//   recolour NEW SRC #from>#to...  colours swapped; 6-digit colours match any alpha and keep it
//   stack NEW BOTTOM LAYER...      layers drawn over each other (same sizes)
//   scale NEW SRC FACTOR           nearest-neighbour scaling (1.5, 2, ...)
//   split NEW SRC ROW              NEW_top keeps the rows above ROW, NEW_bottom the rest, both on
//                                  the full canvas so that the halves stay aligned
//   canvas NEW SRC W H X Y         the picture on a clear W x H canvas, its top-left corner at (X, Y)
//   omit NAME...                   used for deriving only, not written to the sheet
//   set NAME WORDS...              a variable: ${NAME} in the lines after it stands for its words;
//                                  ${a_${K}} is the variable named "a_" and K's value
//   for NAME in WORDS...           the lines up to the matching "end" once per word, with ${NAME}
//   end                            that word (loops nest)
//
// Each frame is trimmed to its visible pixels (the plist keeps the offset and the source size), its
// edges are repeated `pad` pixels outwards so sampling never picks up a neighbour, and the frames are
// packed in rows, tallest first, name breaking ties, into the smallest power-of-two sheet up to
// 2048x2048. The same sources always give the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sheetpack {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows top-down
    Picture() = default;
    Picture(int width, int height) : w(width), h(height), rgba(static_cast<size_t>(width) * height * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

constexpr int kMaxSheetSide = 2048;

// Errors are "file:line: message" and collected, so one run reports every mistake it can.
using Errors = std::vector<std::string>;

// Reads a grid file's text; appends its pictures in file order.
bool parseGrid(const std::string& text, const std::string& file, std::vector<std::pair<std::string, Picture>>& out,
               Errors& errors);

struct PackedFrame {
    std::string name;  // with ".png"
    int x = 0, y = 0, w = 0, h = 0;  // trimmed picture in the atlas
    float offsetX = 0, offsetY = 0;  // trimmed centre from the source centre, y up
    int sourceW = 0, sourceH = 0;
};

struct Sheet {
    Picture atlas;
    std::vector<PackedFrame> frames;  // by name
};

// Packs pictures (names without ".png"). False with `error` when they do not fit.
bool packSheet(const std::map<std::string, Picture>& pictures, int pad, Sheet& out, std::string& error);
std::string plistText(const Sheet& sheet, const std::string& textureFileName);

struct Manifest {
    int pad = 2;
    std::map<std::string, Picture> exported;
    std::vector<std::string> inputs;  // every file read, for build dependencies
};

// Reads a manifest and everything it names.
bool readManifest(const std::string& path, Manifest& out, Errors& errors);

// The whole tool: writes <outDir>/<name>.png and <name>.plist, and a depfile when one is named.
bool run(const std::string& manifestPath, const std::string& name, const std::string& outDir,
         const std::string& depfile, Errors& errors);

}  // namespace sheetpack
