/*
 * Loads sheets and hands out their frames by name. A load parses the description, settles the
 * texture, drops frames that do not fit it and then enters the rest in m_frames, while m_sheets
 * records under the sheet's key which frames and texture it brought. Removal relies on that record
 * to take out what still belongs to the sheet. Both maps hold references, so a frame that a sprite
 * still shows outlives its removal here.
 */
#include "render/SpriteFrameCache.h"

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "render/SheetPlist.h"

namespace vx {

namespace {
// The slash is kept, so a file name can be appended directly: "maps/demo.plist" gives "maps/", and
// a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    // Never destroyed: releasing frames at process exit would reach a renderer that is already gone.
    static SpriteFrameCache* c = new SpriteFrameCache();
    return *c;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A sheet already loaded counts as success and is not read again; to pick up a changed file,
    // remove the sheet first.
    if (isLoaded(plist)) return true;
    std::vector<uint8_t> data = FileUtils::instance().getDataFromFile(plist);
    // An empty file is treated like one that could not be read.
    if (data.empty()) {
        logAt(LogLevel::Warning, "sheet %s: cannot read the file", plist.c_str());
        return false;
    }
    return addSheet(plist, reinterpret_cast<const char*>(data.data()), data.size(), nullptr, true);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& key, const char* data, size_t size,
                                               Texture* texture) {
    // When the key is already loaded, the data and texture passed in are ignored.
    if (isLoaded(key)) return true;
    if (!texture) {
        logAt(LogLevel::Warning, "sheet %s: no texture given", key.c_str());
        return false;
    }
    return addSheet(key, data, size, texture, false);
}

// Each failing return comes before the first change to m_frames or m_sheets, so a refused sheet
// leaves the loaded ones as they were.
bool SpriteFrameCache::addSheet(const std::string& key, const char* data, size_t size, Texture* texture,
                                bool fromFile) {
    SheetInfo info;
    std::string error;
    std::vector<std::string> problems;
    bool ok = parseSheetPlist(data, size, key, info, error, problems);
    // Logged before the result is tested, so messages about single frames appear even when the
    // whole file is refused.
    for (const auto& p : problems) logAt(LogLevel::Warning, "sheet %s", p.c_str());
    if (!ok) {
        logAt(LogLevel::Warning, "sheet %s", error.c_str());
        return false;
    }
    Sheet sheet;
    if (fromFile) {
        if (info.textureFileName.empty()) {
            logAt(LogLevel::Warning, "sheet %s: the metadata names no textureFileName", key.c_str());
            return false;
        }
        std::string texPath = folderOf(key) + info.textureFileName;
        texture = TextureCache::instance().addImage(texPath);
        if (!texture) {
            logAt(LogLevel::Warning, "sheet %s: cannot load its texture %s", key.c_str(), texPath.c_str());
            return false;
        }
        // Marks the texture as one this cache may later remove from the texture cache. A texture
        // supplied by the caller is left there.
        sheet.textureFromCache = true;
    }
    sheet.texture = texture;
    if (info.hasSize && (static_cast<int>(info.size.width) != texture->width() ||
                         static_cast<int>(info.size.height) != texture->height())) {
        logAt(LogLevel::Warning, "sheet %s: metadata size %gx%g differs from the texture's %dx%d (the texture wins)",
              key.c_str(), static_cast<double>(info.size.width), static_cast<double>(info.size.height),
              texture->width(), texture->height());
    }
    // The parser's messages are already logged; without this they would appear twice.
    problems.clear();
    // Checks against the real texture size, not the metadata size, which merely causes a warning
    // when it differs.
    dropFramesOutsideTexture(info, texture->width(), texture->height(), key, problems);
    for (const auto& p : problems) logAt(LogLevel::Warning, "sheet %s", p.c_str());

    for (const auto& fi : info.frames) {
        SpriteFrame* f = SpriteFrame::create(texture, fi.rect, fi.rotated, fi.offset, fi.sourceSize);
        f->setName(fi.name);
        // emplace leaves an existing entry untouched, so a known name has to be overwritten
        // explicitly below.
        auto [it, added] = m_frames.emplace(fi.name, f);
        if (!added) {
            // A name given twice in one file, or already known from another sheet: the newest wins.
            logAt(LogLevel::Warning, "sheet %s:%d: frame '%s' is already loaded; the new one replaces it",
                  key.c_str(), fi.line, fi.name.c_str());
            it->second = f;
        }
        // When a file gives a name twice, both frames are recorded here although m_frames keeps
        // the later one; removal compares pointers, so the extra record does no harm.
        sheet.frames.emplace_back(f);
    }
    // emplace would keep an entry already stored under this key, which is why both callers test
    // isLoaded first.
    m_sheets.emplace(key, std::move(sheet));
    return true;
}

// Expects the sheet to be still in m_sheets, hence the comparison with its own key when looking
// for other users of the texture.
void SpriteFrameCache::releaseTexture(Sheet& sheet, const std::string& key) {
    Texture* t = sheet.texture.get();
    if (!t || !sheet.textureFromCache) return;
    for (const auto& [k, other] : m_sheets)
        if (k != key && other.texture.get() == t) return;  // still in use by another loaded sheet
    // The texture cache may by now hold nothing, or a different texture, under this path; the
    // entry goes only if it is this very texture.
    if (TextureCache::instance().get(t->path()) == t) TextureCache::instance().removeTexture(t);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_sheets.find(plist);
    if (it == m_sheets.end()) return;
    Sheet& sheet = it->second;
    for (const auto& frame : sheet.frames) {
        auto f = m_frames.find(frame->getName());
        // Only the frames that are still this sheet's: a newer sheet may have replaced some.
        if (f != m_frames.end() && f->second == frame) m_frames.erase(f);
    }
    // Must come before the erase, which destroys the entry that `sheet` refers to.
    releaseTexture(sheet, plist);
    m_sheets.erase(it);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // A frame that already has a name keeps it and is listed under `name` as well. No sheet
    // records the addition, and an existing entry of that name is replaced without a warning.
    if (frame->getName().empty()) frame->setName(name);
    m_frames[name] = frame;
}

// The returned pointer is borrowed from the map; a caller that keeps it needs its own reference. A
// missing name is not logged here.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeAll() {
    m_frames.clear();
    for (auto& [key, sheet] : m_sheets) {
        // No search for other users is needed, since all sheets go. If two share a texture, the
        // first removes it and the second no longer finds it under its path. m_sheets is cleared
        // last so that the textures stay referenced during the loop.
        if (sheet.textureFromCache && sheet.texture &&
            TextureCache::instance().get(sheet.texture->path()) == sheet.texture.get())
            TextureCache::instance().removeTexture(sheet.texture.get());
    }
    m_sheets.clear();
}

}  // namespace vx
