// File access: the asset root the application ships, and the writable folder of the player.
//
// Relative paths are looked up under the asset root; absolute paths are used as given. Reading never
// throws: a missing or unreadable file gives an empty result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Whether a file name that one file gives for another beside it (a font's page, a sheet's texture)
// stays in that file's folder: relative, no drive or scheme, no ".." step.
bool staysInFolder(std::string_view name);

class FileUtils {
public:
    static FileUtils& instance();

    void setAssetRoot(std::string dir);
    const std::string& assetRoot() const { return m_assetRoot; }
    // The folder for saves and settings, always ending in '/'. Created when set.
    void setWritablePath(std::string dir);
    const std::string& getWritablePath() const { return m_writable; }

    // The path a relative name resolves to (under the asset root), or the name when absolute.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file; empty when it does not exist or cannot be read.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    bool removeFile(const std::string& path) const;
    // Writes atomically (temporary file, flush, rename). False on any failure, the old file intact.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
    bool createDirectories(const std::string& dir) const;

private:
    std::string m_assetRoot;
    std::string m_writable;
};

}  // namespace vx
