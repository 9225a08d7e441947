/*
 * Resolves file names, reads whole files within a size bound and replaces files through a
 * temporary one. The reading helpers all end in readPath, which checks the opened file before it
 * asks the caller for a buffer; the vector and string forms turn any failure into an empty result.
 * Relative names are resolved under the asset root for reading, the existence test and removal,
 * whereas writeDataToFile and createDirectories use their path as given.
 */
#include "platform/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Log.h"

namespace vx {

namespace fs = std::filesystem;

// Judges the text alone and never looks at the disk. Names are split at both kinds of slash and
// each piece is compared whole: "a/../b" fails on its second piece, while "a..b.png" passes.
bool staysInFolder(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // The last piece sets end to size() and start to size() + 1, which ends the loop. Equality
    // must still enter it: after a trailing slash start equals size(), and substr accepts that and
    // gives an empty piece.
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
    // The closing slash lets fullPathForFilename simply join the strings: "data" becomes "data/".
    // An empty root stays empty, as a slash would turn relative names into absolute ones.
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

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

// The order matters: open, check type, check size, ask for the buffer, read. The checks use the
// open descriptor, so they describe the very file that is read even if the path is replaced
// meanwhile.
FileUtils::ReadOutcome FileUtils::readPath(const std::string& path, size_t maxBytes, const ReadInto& into,
                                           std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why) *why = reason;
        return ReadOutcome::Refused;
    };
    if (path.empty()) return ReadOutcome::Missing;
    // Non-blocking, so that opening a pipe with no writer returns at once (a pipe is refused below).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that a folder in the path is really a file, so nothing can exist there
        // either.
        if (errno == ENOENT || errno == ENOTDIR) {
            if (why) *why = "no such file";
            return ReadOutcome::Missing;
        }
        return refuse(std::strerror(errno));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(std::string(kindOf(st.st_mode)) + ", not a regular file");
    const auto size = static_cast<size_t>(st.st_size);
    // Tested before the buffer is requested, so an oversized file costs no memory.
    if (size > maxBytes)
        return refuse(std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed");
    uint8_t* out = into(size);
    // An empty file may come with a null buffer, since data() of an empty vector can be null; it
    // counts as Read with no bytes.
    if (!out && size) return refuse("no room for its " + std::to_string(size) + " bytes");
    // One read for the whole file; the loop only takes up a read cut short by a signal.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(std::string("read failed: ") + std::strerror(errno));
        }
        // End of file before the measured size. Returning here avoids looping forever and
        // reporting a partly filled buffer as complete.
        if (n == 0) return refuse("it became shorter while it was read");
        done += static_cast<size_t>(n);
    }
    return ReadOutcome::Read;
}

FileUtils::ReadOutcome FileUtils::readFile(const std::string& name, size_t maxBytes, const ReadInto& into,
                                           std::string* why) const {
    if (name.empty()) return ReadOutcome::Missing;
    return readPath(fullPathForFilename(name), maxBytes, into, why);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes) const {
    std::vector<uint8_t> out;
    std::string why;
    const ReadOutcome got = readFile(
        name, maxBytes,
        [&](size_t n) {
            out.resize(n);
            return out.data();
        },
        &why);
    // The buffer is handed over only after a full read; after a refusal it may be partly filled
    // and is dropped.
    if (got == ReadOutcome::Read) return out;
    if (got == ReadOutcome::Refused) logAt(LogLevel::Warning, "refused %s: %s", name.c_str(), why.c_str());
    return {};
}

std::string FileUtils::getStringFromFile(const std::string& name, size_t maxBytes) const {
    auto d = getDataFromFile(name, maxBytes);
    return std::string(d.begin(), d.end());
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::remove(fullPathForFilename(path), ec);
}

bool FileUtils::createDirectories(const std::string& dir) const {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Asks for the final state because create_directories also returns false when the folder
    // already exists.
    return fs::is_directory(dir, ec);
}

// The target is touched only by the rename, after the write, flush and close have all succeeded.
// The first error is kept in a variable, so later calls cannot overwrite it through errno.
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path, std::string* why) const {
    auto fail = [&](const std::string& what, int error) {
        const std::string text = "cannot " + what + ": " + std::strerror(error);
        logAt(LogLevel::Warning, "%s", text.c_str());
        if (why) *why = text;
        return false;
    };
    // Placed beside the target because rename cannot move a file to another file system.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("write " + tmp, errno);
    size_t done = 0;
    int error = 0;
    while (done < data.size()) {
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next round starts
        // at offset 4096 with 5904 left.
        done += static_cast<size_t>(w);
    }
    // Flushed before the rename, so that after a crash the final name does not point to data that
    // never reached the disk.
    if (!error && ::fsync(fd) != 0) error = errno;
    // Runs even after an earlier error, so the descriptor is released, but does not replace that
    // error.
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(tmp.c_str());
        return fail("write " + path, error);
    }
    return true;
}

}  // namespace vx
