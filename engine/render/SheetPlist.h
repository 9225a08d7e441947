// Reader of sheet description files: the XML property-list subset our sheet packer writes.
//
//   <plist version="1.0"><dict>
//     <key>frames</key><dict>
//       <key>grass.png</key><dict>
//         <key>frame</key><string>{{x,y},{w,h}}</string>     required: rect in texture pixels
//         <key>offset</key><string>{x,y}</string>            optional, default {0,0} (y up)
//         <key>rotated</key><false/>                         optional, <true/> or <false/>
//         <key>sourceSize</key><string>{w,h}</string>        optional, default the rect size
//       </dict> ...
//     </dict>
//     <key>metadata</key><dict>
//       <key>textureFileName</key><string>demo0.png</string>  in the file's folder (or below it)
//       <key>size</key><string>{w,h}</string>                  optional, checked against the texture
//     </dict>
//   </dict></plist>
//
// Sheets are data files and are read like any outside input: a file that cannot be read as a whole is
// refused with one message, a frame with a bad value is skipped with a message naming the file, its
// line and the frame, and the rest of the sheet still loads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Math.h"

namespace vx {

struct SheetFrameInfo {
    std::string name;
    Rect rect;  // texture pixels, origin top-left, unturned size
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
    int line = 0;  // where the frame's entry starts, for messages
};

struct SheetInfo {
    std::string textureFileName;  // empty when the file names none, or one outside its folder
    Size size;                    // metadata size, when hasSize
    bool hasSize = false;
    std::vector<SheetFrameInfo> frames;
};

// The largest number a size or position in a sheet may carry (well past any texture we accept).
inline constexpr float kSheetMaxCoordinate = 16384.0f;

// Parses `size` bytes (not necessarily NUL-terminated). False, with `error`, when the file is unusable
// as a whole; frames skipped for bad values are described in `problems`. `file` names the source in
// messages.
bool parseSheetPlist(const char* data, size_t size, const std::string& file, SheetInfo& out, std::string& error,
                     std::vector<std::string>& problems);

// Removes the frames whose rectangle does not lie inside a texture of `width` x `height` pixels,
// describing each in `problems`.
void dropFramesOutsideTexture(SheetInfo& info, int width, int height, const std::string& file,
                              std::vector<std::string>& problems);

}  // namespace vx
