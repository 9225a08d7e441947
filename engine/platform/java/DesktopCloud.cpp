/*
 * Plays a cloud-save service over one folder of slot files. The constructor gives the bridge a
 * handler for each method. Init, Signin, Save, Load and HasChangePending work inside the call and
 * pass the outcome to answer(), which keeps it while answers are held or hands it through
 * deliver() to the bridge's queue of native calls. The first four ask takeFailure() before
 * touching the disk, so a failure ordered by a test wins over the real state. m_mutex guards the
 * test switches and is released before the bridge is called.
 */
#include "platform/java/DesktopCloud.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/FileUtils.h"
#include "platform/java/DesktopJavaBridge.h"

namespace vx {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSlotSuffix = ".bin";

// Compares with plain ASCII ranges, so the locale has no say: "save_1" passes, while "a.b" and
// "../x" fail on the dot.
bool allowedSlotName(const std::string& slot) {
    if (slot.empty() || slot.size() > 64) return false;
    for (char c : slot) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

const std::string* textArg(const std::vector<JavaArg>& args, size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

}  // namespace

// "/tmp/cloud//" becomes "/tmp/cloud", since slotPath adds its own slash. A lone "/" is kept, as
// an empty folder would mean never signed in.
DesktopCloud::DesktopCloud(DesktopJavaBridge& bridge, std::string folder) : m_bridge(bridge), m_folder(std::move(folder)) {
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
    install();
}

std::string DesktopCloud::slotPath(const std::string& slot) const {
    return allowedSlotName(slot) ? m_folder + "/" + slot + kSlotSuffix : std::string();
}

// Asks the file system anew each time, so a folder removed during the run ends the sign-in.
// Creating a slot file needs both write and search permission on the folder.
bool DesktopCloud::signedIn() const {
    std::error_code ec;
    return !m_folder.empty() && fs::is_directory(m_folder, ec) && ::access(m_folder.c_str(), W_OK | X_OK) == 0;
}

// Each handler must return the kind its signature names, void as an empty JavaValue, or the bridge
// discards the answer. Most capture nothing but this, so the object must outlive their use.
void DesktopCloud::install() {
    using Args = const std::vector<JavaArg>&;
    m_bridge.addHandler(kClass, "jnicall_Init", "()V", [this](Args) {
        init();
        return JavaValue();
    });
    m_bridge.addHandler(kClass, "jnicall_Signin", "()V", [this](Args) {
        signin();
        return JavaValue();
    });
    m_bridge.addHandler(kClass, "jnicall_IsSignedIn", "()Z", [this](Args) { return JavaValue(signedIn()); });
    m_bridge.addHandler(kClass, "jnicall_Save", "(Ljava/lang/String;[B)V", [this](Args a) {
        const auto* bytes = a.size() > 1 ? std::get_if<std::vector<uint8_t>>(&a[1]) : nullptr;
        if (const std::string* slot = textArg(a, 0); slot && bytes) save(*slot, *bytes);
        return JavaValue();
    });
    m_bridge.addHandler(kClass, "jnicall_Load", "(Ljava/lang/String;)V", [this](Args a) {
        if (const std::string* slot = textArg(a, 0)) load(*slot);
        return JavaValue();
    });
    m_bridge.addHandler(kClass, "jnicall_GetLastBackupTime", "()J", [this](Args) { return JavaValue(lastBackupTime()); });
    m_bridge.addHandler(kClass, "jnicall_HasChangePending", "(Ljava/lang/String;)V", [this](Args a) {
        if (const std::string* slot = textArg(a, 0)) hasChangePending(*slot);
        return JavaValue();
    });
}

void DesktopCloud::failNext(Call call, std::string text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.emplace_back(call, std::move(text));
}

void DesktopCloud::reportPending(int times) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pendingReports = times;
}

// Turning the hold off delivers nothing by itself: answers already kept wait for releaseAnswers(),
// and newer ones overtake them until then.
void DesktopCloud::holdAnswers(bool hold) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
}

void DesktopCloud::releaseAnswers() {
    std::vector<Answer> held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out first because deliver() locks m_mutex itself, and a thread must not lock it
        // twice.
        held.swap(m_held);
    }
    for (const Answer& a : held) deliver(a);
}

size_t DesktopCloud::heldAnswers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held.size();
}

void DesktopCloud::answerFromThread(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fromThread = on;
}

// Uses up the oldest ordered failure of this kind and leaves the other kinds queued. text changes
// only on a match.
bool DesktopCloud::takeFailure(Call call, std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        if (it->first != call) continue;
        text = it->second;
        m_failures.erase(it);
        return true;
    }
    return false;
}

void DesktopCloud::answer(const std::string& native, std::vector<JavaArg> args) {
    Answer a{native, std::move(args)};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hold) {
            m_held.push_back(std::move(a));
            return;
        }
    }
    deliver(a);
}

void DesktopCloud::deliver(const Answer& a) {
    bool fromThread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fromThread = m_fromThread;
    }
    if (fromThread) {
        // The join lets the thread borrow the answer by reference and keeps answers in order.
        std::thread([this, &a] { m_bridge.deliverNative(kClass, a.native, a.args); }).join();
    } else {
        m_bridge.deliverNative(kClass, a.native, a.args);
    }
}

void DesktopCloud::init() {
    std::string text;
    // takeFailure stands first, so an ordered failure is used up even when the folder is unusable.
    answer(!takeFailure(Call::Init, text) && signedIn() ? "CloudLoginSuccessful" : "CloudLoginUnsuccessful");
}

void DesktopCloud::signin() {
    std::string text;
    bool ok = !takeFailure(Call::Signin, text) && !m_folder.empty();
    if (ok && !signedIn()) ok = FileUtils::instance().createDirectories(m_folder) && signedIn();
    answer(ok ? "CloudLoginSuccessful" : "CloudLoginUnsuccessful");
}

// Every failing path leaves its reason in text and falls through to the one unsuccessful answer at
// the end.
void DesktopCloud::save(const std::string& slot, const std::vector<uint8_t>& bytes) {
    std::string text;
    if (!takeFailure(Call::Save, text)) {
        const std::string path = slotPath(slot);
        if (path.empty()) {
            text = "the slot name \"" + slot + "\" is not allowed";
        } else if (!signedIn()) {
            text = "not signed in: the cloud folder " + m_folder + " cannot be written";
        } else if (bytes.size() > kMaxSlotBytes) {
            text = "the save is larger than a slot holds";
        } else if (FileUtils::instance().writeDataToFile(bytes, path, &text)) {
            answer("CloudSaveSuccessful");
            return;
        }
    }
    answer("CloudSaveUnsuccessful", {text});
}

void DesktopCloud::load(const std::string& slot) {
    std::string text;
    if (!takeFailure(Call::Load, text)) {
        const std::string path = slotPath(slot);
        if (path.empty()) {
            text = "the slot name \"" + slot + "\" is not allowed";
        } else if (!signedIn()) {
            text = "not signed in: the cloud folder " + m_folder + " cannot be read";
        } else {
            std::vector<uint8_t> bytes;
            std::string why;
            const FileUtils::ReadOutcome got = FileUtils::readPath(
                path, kMaxSlotBytes,
                [&](size_t n) {
                    bytes.resize(n);
                    return bytes.data();
                },
                &why);
            if (got != FileUtils::ReadOutcome::Refused) {
                // A slot never written is an empty one.
                const auto size = static_cast<int32_t>(bytes.size());
                // size was taken beforehand because the move empties bytes. The limit of 64 << 20
                // bytes fits easily in an int32_t.
                answer("CloudLoadSuccessful", {std::move(bytes), size});
                return;
            }
            text = path + ": " + why;
        }
    }
    answer("CloudLoadUnsuccessful", {text});
}

int64_t DesktopCloud::lastBackupTime() const {
    std::error_code ec;
    int64_t newest = 0;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A leftover "a.bin.tmp" has the extension ".tmp" and is passed over.
        if (it->path().extension() != kSlotSuffix || !it->is_regular_file(ec)) continue;
        const auto written = fs::last_write_time(it->path(), ec);
        // increment() clears ec when it succeeds, so a file deleted since it was listed is skipped
        // without ending the loop.
        if (ec) continue;
        // file_clock may count from another epoch than 1970, so the time is converted before the
        // seconds are taken.
        const auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
        newest = std::max<int64_t>(newest, std::chrono::duration_cast<std::chrono::seconds>(since).count());
    }
    return newest;
}

// The slot name plays no part: after reportPending(2) the first two questions answer
// CloudChangePending and the third CloudNoChangePending.
void DesktopCloud::hasChangePending(const std::string&) {
    bool pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pending = m_pendingReports > 0;
        if (pending) --m_pendingReports;
    }
    answer(pending ? "CloudChangePending" : "CloudNoChangePending");
}

}  // namespace vx
