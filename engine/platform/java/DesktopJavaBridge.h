// The Java side as the desktop plays it: static methods answered by C++ handlers, keyed by class
// path, method name and signature, exactly as the VM would look them up.
//
// At start it answers the device queries from a DeviceProfile (DeviceInfo, Connectivity, memory);
// useCloudFolder adds the cloud-save service played by a local folder (DesktopCloud.h); other
// subsystems that need a Java method on the desktop (achievements, for one) register its answer
// with addHandler. A method with no handler is missing, and the caller gets its default. Native callbacks registered by the game are queued by deliverNative and
// run by pumpNatives on the frame thread, after the call that caused them has returned, as on a
// device.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/java/DeviceProfile.h"
#include "platform/java/JavaBridge.h"

namespace vx {

class DesktopCloud;

class DesktopJavaBridge : public JavaBridge {
public:
    using Handler = std::function<JavaValue(const std::vector<JavaArg>&)>;

    explicit DesktopJavaBridge(const DeviceProfile& profile = {});
    ~DesktopJavaBridge() override;
    const char* name() const override { return "desktop"; }

    // The cloud class answered from `folder` from now on (replacing a folder used before).
    DesktopCloud& useCloudFolder(const std::string& folder);
    // The cloud folder in use, or null.
    DesktopCloud* cloud() const { return m_cloud.get(); }

    const DeviceProfile& profile() const { return m_profile; }
    void setProfile(const DeviceProfile& profile) { m_profile = profile; }

    // Answers the static method (replacing an earlier handler of the same key).
    void addHandler(const std::string& cls, const std::string& name, const std::string& signature,
                    Handler handler);

    bool getStaticMethodInfo(JavaMethod& out, const std::string& cls, const std::string& name,
                             const std::string& signature) override;
    JavaValue callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) override;
    bool registerNatives(const std::string& cls, const std::vector<NativeMethod>& methods) override;

    // Queues a call of the native `name` registered on `cls`. False (and journalled) when no such
    // native is registered or the arguments do not fit its signature. Any thread.
    bool deliverNative(const std::string& cls, const std::string& name, const std::vector<JavaArg>& args);
    // Runs the queued native calls, oldest first (ones queued meanwhile wait for the next frame).
    void pumpNatives() override;
    size_t pendingNatives() const;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Native {
        std::string signature;
        std::function<void(const std::vector<JavaArg>&)> handler;
    };
    struct Delivery {
        std::string cls, name, signature;
        std::vector<JavaArg> args;
    };

    DeviceProfile m_profile;
    mutable std::mutex m_mutex;  // the tables and the queue
    std::map<Key, Handler> m_handlers;
    std::map<std::pair<std::string, std::string>, Native> m_natives;
    std::deque<Delivery> m_queue;
    std::unique_ptr<DesktopCloud> m_cloud;
};

}  // namespace vx
