// The one way to the application's Java side: static methods looked up by class path, name and
// signature, and native callbacks registered on Java classes.
//
// Two bridges answer the same calls: the JNI one (jni/JniJavaBridge.h) on a real VM, and the desktop
// one (DesktopJavaBridge.h) that answers from C++ handlers. A method that cannot be found gives the
// caller's default, as on a device where the Java side lacks it. Arguments are checked against the
// signature before any call, so a mismatch is refused instead of reaching the VM. Every lookup and
// call is written to the "java" journal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vx {

using JavaArg = std::variant<bool, int32_t, int64_t, std::string, std::vector<uint8_t>>;
// monostate: a void method, or no value (missing method, exception, Java null).
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;

// The types a signature may use with this bridge: Z, I, J, Ljava/lang/String; and [B as arguments;
// V, Z, I, J and Ljava/lang/String; as the result. Anything else is Unsupported.
enum class JavaType { Void, Boolean, Int, Long, String, Bytes, Unsupported };

struct JavaSignature {
    std::vector<JavaType> params;
    JavaType result = JavaType::Unsupported;
};
// False when `signature` is not a well-formed method descriptor.
bool parseJavaSignature(const std::string& signature, JavaSignature& out);

struct JavaMethod {
    std::string cls, name, signature;
    // Set by the bridge that found the method (JNI: a global reference to the class, released with
    // the last copy of this object, and the method id).
    std::shared_ptr<void> classRef;
    void* methodId = nullptr;
};

// A native callback of a Java class. With a jniFunction the VM calls it directly, on the Java thread
// that made the call. With only a handler, each bridge queues the call and runs the handler on the
// frame thread, from pumpNatives, after the call that caused it has returned; a Java null String or
// byte[] reaches the handler as an empty one. The JNI bridge takes handlers for the signatures
// ()V, (Z)V, (I)V, (J)V, (Ljava/lang/String;)V and ([BI)V.
struct NativeMethod {
    std::string name, signature;
    void* jniFunction = nullptr;                               // what a VM calls
    std::function<void(const std::vector<JavaArg>&)> handler;  // what pumpNatives calls
};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // The bridge in use: a desktop bridge with the default device profile until one is set.
    static JavaBridge& current();
    // Installs a bridge (nullptr: back to a default desktop bridge). Done at start, before calls.
    static void setCurrent(std::unique_ptr<JavaBridge> bridge);

    virtual const char* name() const = 0;
    virtual bool getStaticMethodInfo(JavaMethod& out, const std::string& cls, const std::string& name,
                                     const std::string& signature) = 0;
    // Calls a method found by getStaticMethodInfo. No value when the arguments do not fit the
    // signature or the Java method threw (the exception is cleared and logged).
    virtual JavaValue callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) = 0;
    virtual bool registerNatives(const std::string& cls, const std::vector<NativeMethod>& methods) = 0;
    // Runs the handlers of the native callbacks queued since the last pump, oldest first (ones
    // queued meanwhile wait for the next pump). Called once per frame, on the frame thread.
    virtual void pumpNatives() {}

    // Look the method up and call it; the caller's default when it is missing or gives no value.
    // callStaticVoid returns whether the method was found.
    bool callStaticVoid(const std::string& cls, const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args = {});
    bool callStaticBool(const std::string& cls, const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args, bool fallback);
    int32_t callStaticInt(const std::string& cls, const std::string& name, const std::string& signature,
                          const std::vector<JavaArg>& args, int32_t fallback);
    int64_t callStaticLong(const std::string& cls, const std::string& name, const std::string& signature,
                           const std::vector<JavaArg>& args, int64_t fallback);
    std::string callStaticString(const std::string& cls, const std::string& name,
                                 const std::string& signature, const std::vector<JavaArg>& args,
                                 std::string fallback);

    // Journal forms: ["text", 3, true, <12 bytes>] and "text" / 3 / true / void.
    static std::string describe(const std::vector<JavaArg>& args);
    static std::string describe(const JavaValue& value);

protected:
    // Parses the method's signature and checks the arguments against it; `why` says what is wrong.
    static bool checkCall(const JavaMethod& method, const std::vector<JavaArg>& args, JavaSignature& sig,
                          std::string* why);
    // checkCall for a bridge's callStatic: `what` names the method; a bad call is journaled.
    static bool admitCall(const JavaMethod& method, const std::vector<JavaArg>& args, JavaSignature& sig,
                          std::string& what);
    static void journal(const std::string& line);
    static std::string qualified(const std::string& cls, const std::string& name, const std::string& sig) {
        return cls + "." + name + sig;
    }
};

}  // namespace vx
