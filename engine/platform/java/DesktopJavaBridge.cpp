/*
 * Answers static Java calls from a table of C++ handlers and runs the game's natives from a queue.
 * A call is looked up by getStaticMethodInfo, then callStatic checks the arguments, runs the
 * handler and checks the type of its answer. In the other direction registerNatives fills a second
 * table, deliverNative checks a call against it and queues it, and pumpNatives runs what is
 * queued. m_mutex guards both tables and the queue but is let go before a handler runs, since
 * handlers may call back into the bridge.
 */
#include "platform/java/DesktopJavaBridge.h"

#include "base/Log.h"
#include "platform/java/DesktopCloud.h"

namespace vx {

namespace {
const char* const kDeviceInfo = "com/orvalune/vantor/DeviceInfo/deviceinfo";
const char* const kConnectivity = "com/orvalune/vantor/Connectivity/Connectivity";
const char* const kMemory = "com/orvalune/vantor/memory/memory";
}  // namespace

DesktopJavaBridge::DesktopJavaBridge(const DeviceProfile& profile) : m_profile(profile) {
    // Handlers read the profile when called, so setProfile takes effect at once.
    addHandler(kDeviceInfo, "getDeviceAPILevel", "()I",
               [this](auto&) { return JavaValue(int32_t(m_profile.apiLevel)); });
    addHandler(kDeviceInfo, "HasKeyboard", "()Z", [this](auto&) { return JavaValue(m_profile.keyboard); });
    // Does nothing, but having a handler keeps the lookup from being journalled as missing.
    addHandler(kDeviceInfo, "InitSDKs", "()V", [](auto&) { return JavaValue(); });
    addHandler(kDeviceInfo, "PressBack", "()V", [](auto&) { return JavaValue(); });
    addHandler(kConnectivity, "isConnectedToInternet", "()Z",
               [this](auto&) { return JavaValue(m_profile.connectivity); });
    addHandler(kMemory, "GetTotalRam", "()I",
               [this](auto&) { return JavaValue(int32_t(m_profile.totalRamMb)); });
}

// Defined here, where DesktopCloud is a complete type, as the unique_ptr that deletes it requires.
DesktopJavaBridge::~DesktopJavaBridge() = default;

DesktopCloud& DesktopJavaBridge::useCloudFolder(const std::string& folder) {
    // The new cloud is built before the old one is destroyed, so its handlers have already
    // replaced those that point at the old object. Answers the old one still held are lost, and
    // references to it become invalid.
    m_cloud = std::make_unique<DesktopCloud>(*this, folder);
    return *m_cloud;
}

void DesktopJavaBridge::addHandler(const std::string& cls, const std::string& name,
                                   const std::string& signature, Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers[Key{cls, name, signature}] = std::move(handler);
}

bool DesktopJavaBridge::getStaticMethodInfo(JavaMethod& out, const std::string& cls, const std::string& name,
                                            const std::string& signature) {
    bool found;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        found = m_handlers.count(Key{cls, name, signature}) > 0;
    }
    if (!found) {
        journal("missing " + qualified(cls, name, signature));
        return false;
    }
    out = JavaMethod{};
    out.cls = cls;
    out.name = name;
    out.signature = signature;
    return true;
}

JavaValue DesktopJavaBridge::callStatic(const JavaMethod& m, const std::vector<JavaArg>& args) {
    std::string what;
    JavaSignature sig;
    if (!admitCall(m, args, sig, what)) return {};
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_handlers.find(Key{m.cls, m.name, m.signature});
        // Copied so that it can run unlocked: a cloud handler may end in deliverNative, which
        // takes the same mutex.
        if (it != m_handlers.end()) handler = it->second;
    }
    if (!handler) {
        journal("missing " + what);
        return {};
    }
    JavaValue v = handler(args);
    // A stand-in must answer with the type its signature promises, as the VM would.
    static const JavaType kinds[] = {JavaType::Void, JavaType::Boolean, JavaType::Int, JavaType::Long,
                                     JavaType::String};
    // kinds must follow the order of JavaValue's alternatives. Index 0 is no value, which a String
    // method may also answer to mean null; an int answered for "()J" is refused.
    if (kinds[v.index()] != sig.result && !(sig.result == JavaType::String && v.index() == 0)) {
        journal("bad call " + what + " " + describe(args) + ": the stand-in answered " + describe(v));
        logAt(LogLevel::Warning, "java: the desktop stand-in of %s answered the wrong type", what.c_str());
        return {};
    }
    journal("call " + what + " " + describe(args) + " -> " +
            (sig.result == JavaType::String && v.index() == 0 ? "null" : describe(v)));
    return v;
}

// One bad entry does not stop the rest from being registered; the result is true only when none
// failed.
bool DesktopJavaBridge::registerNatives(const std::string& cls, const std::vector<NativeMethod>& methods) {
    bool all = true;
    for (auto& n : methods) {
        JavaSignature sig;
        std::string what = qualified(cls, n.name, n.signature);
        // A native must return void: it runs later from the queue, when no caller is left to take
        // a result.
        if (!n.handler || !parseJavaSignature(n.signature, sig) || sig.result != JavaType::Void) {
            journal("register " + what + " -> failed");
            all = false;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The key has no signature, so a second native of the same class and name replaces the
            // first.
            m_natives[{cls, n.name}] = Native{n.signature, n.handler};
        }
        journal("register " + what);
    }
    return all;
}

bool DesktopJavaBridge::deliverNative(const std::string& cls, const std::string& name,
                                      const std::vector<JavaArg>& args) {
    std::string signature;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_natives.find({cls, name});
        if (it == m_natives.end()) {
            journal("no native " + cls + "." + name);
            return false;
        }
        signature = it->second.signature;
    }
    JavaMethod m;
    m.cls = cls;
    m.name = name;
    m.signature = signature;
    JavaSignature sig;
    std::string why;
    if (!checkCall(m, args, sig, &why)) {
        journal("bad native " + qualified(cls, name, signature) + " " + describe(args) + ": " + why);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // args is copied because the caller's vector may be gone when the queue is pumped.
    m_queue.push_back(Delivery{cls, name, signature, args});
    return true;
}

void DesktopJavaBridge::pumpNatives() {
    std::deque<Delivery> now;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole queue at once keeps a native that queues another call from prolonging
        // this loop.
        now.swap(m_queue);
    }
    for (auto& d : now) {
        Native n;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_natives.find({d.cls, d.name});
            // Unregistered, or registered again with another signature, since it was queued.
            if (it == m_natives.end() || it->second.signature != d.signature) continue;
            // Copied so that the native runs unlocked and may itself register or deliver natives.
            n = it->second;
        }
        journal("native " + qualified(d.cls, d.name, n.signature) + " " + describe(d.args));
        n.handler(d.args);
    }
}

size_t DesktopJavaBridge::pendingNatives() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

}  // namespace vx
