// The application's cloud-save service as the desktop plays it: the static methods of the cloud
// class, answered from a local folder that holds one file per slot ("<folder>/<slot>.bin"). Every
// answer comes back through the class's natives, queued by the desktop bridge and delivered on the
// frame thread after the call has returned, as a device's service answers.
//
//   jnicall_Init, jnicall_Signin   signed in when the folder exists and can be written; signing in
//                                  creates it
//   jnicall_IsSignedIn             the same test, answered at once
//   jnicall_Save                   writes "<slot>.bin.tmp", flushes it to disk, renames it over the
//                                  slot: a crash leaves the old slot or the new one, never half
//   jnicall_Load                   the slot's bytes; a slot never written is empty (size 0)
//   jnicall_GetLastBackupTime      the newest slot file's modification time in seconds since 1970;
//                                  0 when there is none
//   jnicall_HasChangePending       nothing is pending once Save has answered
//
// Slot names are letters, digits, '_' and '-' (at most 64), so a name never leaves the folder. Two
// desktop runs given the same folder are two devices of one account.
//
// Tests can make the next call of a kind fail, report pending changes a number of times, hold the
// answers back until released (an answer that comes late, or never), or answer from a thread of
// the service's own.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/java/JavaBridge.h"

namespace vx {

class DesktopJavaBridge;

class DesktopCloud {
public:
    static constexpr const char* kClass = "org/kernwell/cpp/Cloud/Cloud";
    static constexpr size_t kMaxSlotBytes = 64u << 20;

    // Answers the cloud class's methods on `bridge`, which must outlive this object's use.
    DesktopCloud(DesktopJavaBridge& bridge, std::string folder);

    const std::string& folder() const { return m_folder; }
    // The slot's file; empty for a name that is not allowed.
    std::string slotPath(const std::string& slot) const;
    bool signedIn() const;

    enum class Call { Init, Signin, Save, Load };
    // The next call of that kind fails: a sign-in is refused, a save or load answers unsuccessful
    // with `text` (and nothing is written or read).
    void failNext(Call call, std::string text = "the cloud service failed");
    // The next `times` questions about pending changes answer that a change is pending.
    void reportPending(int times);
    // While held, answers are kept instead of delivered; releasing delivers them in order.
    void holdAnswers(bool hold);
    void releaseAnswers();
    size_t heldAnswers() const;
    // Each answer is delivered from a thread of its own (which has ended when the call returns).
    void answerFromThread(bool on);

private:
    struct Answer {
        std::string native;
        std::vector<JavaArg> args;
    };
    void install();
    void answer(const std::string& native, std::vector<JavaArg> args = {});
    void deliver(const Answer& a);
    bool takeFailure(Call call, std::string& text);

    void init();
    void signin();
    void save(const std::string& slot, const std::vector<uint8_t>& bytes);
    void load(const std::string& slot);
    int64_t lastBackupTime() const;
    void hasChangePending(const std::string& slot);

    DesktopJavaBridge& m_bridge;
    std::string m_folder;
    mutable std::mutex m_mutex;  // the knobs and the held answers
    std::vector<std::pair<Call, std::string>> m_failures;
    int m_pendingReports = 0;
    bool m_hold = false;
    bool m_fromThread = false;
    std::vector<Answer> m_held;
};

}  // namespace vx
