// The Java bridge on a real VM, through JNI.
//
// Any thread may call: a thread the VM does not know is attached on its first call and detached when
// it ends. Lookups clear the exception a missing class or method leaves pending; a Java method that
// throws has its exception cleared and logged, and the caller gets its default. Local references
// made for a call are released before it returns; a JavaMethod holds a global reference to its
// class for as long as a copy of it lives. Natives given as handlers are queued by whichever thread
// Java calls them on and run by pumpNatives; the queue is the process's, shared by every bridge.
#pragma once

#include "platform/java/JavaBridge.h"

struct JavaVM_;
struct JNIEnv_;

namespace vx {

class JniJavaBridge : public JavaBridge {
public:
    explicit JniJavaBridge(JavaVM_* vm);
    const char* name() const override { return "jni"; }

    bool getStaticMethodInfo(JavaMethod& out, const std::string& cls, const std::string& name,
                             const std::string& signature) override;
    JavaValue callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) override;
    bool registerNatives(const std::string& cls, const std::vector<NativeMethod>& methods) override;
    void pumpNatives() override;
    // Handler calls queued and not yet pumped.
    static size_t pendingNatives();

    // The calling thread's environment, attaching the thread when needed; nullptr when that fails.
    JNIEnv_* env();
    JavaVM_* vm() const { return m_vm; }

private:
    JavaVM_* m_vm;
};

}  // namespace vx
