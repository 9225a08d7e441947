// File access: the asset root the application ships, and the writable folder of the player.
//
// Relative paths are looked up under the asset root; absolute paths are used as given. Reading never
// throws: a missing or unreadable file gives an empty result. Only regular files are read, and only
// up to a bound per kind of file, so that a device, a pipe or a runaway file named by mistake is
// refused at once instead of filling the memory or blocking the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Whether a file name that one file gives for another beside it (a font's page, a sheet's texture)
// stays in that file's folder: relative, no drive or scheme, no ".." step.
bool staysInFolder(std::string_view name);

class FileUtils {
public:
    // Bounds for the kinds of file read here; each kind with a format of its own names its own.
    static constexpr size_t kMaxAssetBytes = 64u << 20;     // images, sounds, fonts, sheets, shaders
    static constexpr size_t kMaxSettingsBytes = 64u << 10;  // small key = value files

    enum class ReadOutcome { Read, Missing, Refused };
    // Where the bytes of a file of n bytes go: called once, before the read; null gives up.
    using ReadInto = std::function<uint8_t*(size_t n)>;

    // Reads the whole regular file at `path` (used as given, not resolved) in one read into the
    // buffer `into` gives for its size. Missing: nothing at that path. Refused, with the reason in
    // `why` (for the caller to put after the file's name): not a regular file (a folder, a device,
    // a pipe), larger than `maxBytes`, or the read failed or came short. Never blocks on a pipe.
    static ReadOutcome readPath(const std::string& path, size_t maxBytes, const ReadInto& into, std::string* why);

    static FileUtils& instance();

    void setAssetRoot(std::string dir);
    const std::string& assetRoot() const { return m_assetRoot; }
    // The folder for saves and settings, always ending in '/'. Created when set.
    void setWritablePath(std::string dir);
    const std::string& getWritablePath() const { return m_writable; }

    // The path a relative name resolves to (under the asset root), or the name when absolute.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // readPath on the path `name` resolves to.
    ReadOutcome readFile(const std::string& name, size_t maxBytes, const ReadInto& into, std::string* why) const;
    // The whole file; empty when it does not exist or is refused (then a warning names it).
    std::vector<uint8_t> getDataFromFile(const std::string& name, size_t maxBytes = kMaxAssetBytes) const;
    std::string getStringFromFile(const std::string& name, size_t maxBytes = kMaxAssetBytes) const;
    bool removeFile(const std::string& path) const;
    // Writes atomically (temporary file, flush, rename). False on any failure, the old file intact,
    // with what failed in `why` when given ("cannot write x.tmp: No space left on device").
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path, std::string* why = nullptr) const;
    bool createDirectories(const std::string& dir) const;

private:
    std::string m_assetRoot;
    std::string m_writable;
};

}  // namespace vx
