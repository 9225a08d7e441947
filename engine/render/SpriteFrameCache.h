// The frames of every loaded sheet, by name.
//
// A sheet is added and removed by its description file ("tolm_res/tiles0.plist"); its texture is the
// file named in the description's metadata, next to it, loaded through the texture cache.
//
// Ownership: the cache holds one reference to each frame it knows, and each frame holds its texture.
// Removing a sheet drops the cache's references (and the texture cache's, when no other loaded sheet
// uses the texture), so a sprite still showing one of the sheet's frames keeps drawing it, and the
// texture goes away only when the last such sprite lets go.
//
// Names are global across sheets. When a name is loaded again by another sheet, the newest frame wins
// (with a warning): later lookups return it, and removing the older sheet leaves it in place. Removing
// the sheet that holds the winning frame removes the name; the older frame does not come back.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "render/SpriteFrame.h"

namespace vx {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads a sheet once (a sheet already loaded is left as it is). False, with a warning naming the
    // file, when the description or its texture cannot be used at all; frames with bad values are
    // skipped with a warning each and the rest load.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same from a description in memory, with its texture given (the metadata's texture name is
    // not used). `key` is the name the sheet is known by for isLoaded / remove.
    bool addSpriteFramesWithData(const std::string& key, const char* data, size_t size, Texture* texture);
    void removeSpriteFramesFromFile(const std::string& plist);
    bool isLoaded(const std::string& plist) const { return m_sheets.count(plist) != 0; }

    // A frame made in code, under a name of no sheet (replaces a frame of that name).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when no loaded sheet has the name. Missing names are expected (callers probe numbered
    // frames until the first gap), so nothing is logged.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    size_t frameCount() const { return m_frames.size(); }
    size_t sheetCount() const { return m_sheets.size(); }
    // Forgets every sheet and frame (tests, shutdown).
    void removeAll();

private:
    struct Sheet {
        RefPtr<Texture> texture;
        std::vector<RefPtr<SpriteFrame>> frames;  // what this sheet added, replaced or not
        bool textureFromCache = false;
    };
    bool addSheet(const std::string& key, const char* data, size_t size, Texture* texture, bool fromFile);
    void releaseTexture(Sheet& sheet, const std::string& key);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::map<std::string, Sheet> m_sheets;
};

}  // namespace vx
