#include "platform/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include "base/Log.h"

namespace vx {

namespace fs = std::filesystem;

bool staysInFolder(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

void FileUtils::setAssetRoot(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    m_assetRoot = std::move(dir);
}

void FileUtils::setWritablePath(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    m_writable = std::move(dir);
    if (!m_writable.empty()) createDirectories(m_writable);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name[0] == '/') return name;
    return m_assetRoot + name;
}

bool FileUtils::isFileExist(const std::string& name) const {
    std::error_code ec;
    return !name.empty() && fs::is_regular_file(fullPathForFilename(name), ec);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> out;
    if (name.empty()) return out;
    std::FILE* f = std::fopen(fullPathForFilename(name).c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    if (std::ferror(f)) {
        logAt(LogLevel::Warning, "read error on %s", name.c_str());
        out.clear();
    }
    std::fclose(f);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto d = getDataFromFile(name);
    return std::string(d.begin(), d.end());
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::remove(fullPathForFilename(path), ec);
}

bool FileUtils::createDirectories(const std::string& dir) const {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logAt(LogLevel::Warning, "cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(w);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logAt(LogLevel::Warning, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

}  // namespace vx
