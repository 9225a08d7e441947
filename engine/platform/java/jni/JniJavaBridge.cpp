/*
 * Looks up and calls static Java methods through JNI, and carries Java's native callbacks back to
 * C++ handlers. A lookup fills a JavaMethod with a global class reference and a method id, without
 * which callStatic refuses the call. callStatic converts the arguments inside a local reference
 * frame, calls by result type and copies the result out before the frame goes. In the other
 * direction, registerNatives binds each handler to a trampoline that only queues its arguments,
 * and pumpNatives runs the handlers later. One mutex guards both the handler slots and the queue.
 */
#include "platform/java/jni/JniJavaBridge.h"

#include <jni.h>

#include <array>
#include <climits>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>

#include "base/Log.h"
#include "platform/java/JavaStrings.h"

namespace vx {

namespace {

// Detaches, at thread exit, a thread that the bridge attached.
struct Attachment {
    // Set by envOf after it has attached the thread. It stays null on a thread that was attached
    // already, so that thread is not detached behind its owner's back.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// A thread that is already attached gets its environment from GetEnv, so the attach below happens
// only on the first call. Any failure other than "detached", such as an unsupported JNI version,
// gives nullptr without an attempt to attach.
JNIEnv* envOf(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
    // forms.
    rc = vm->AttachCurrentThread(&env, nullptr);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (rc != JNI_OK) return nullptr;
    t_attachment.vm = vm;
    return env;
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    std::u16string text = utf8ToUtf16(utf8);
    // jsize has 32 bits, so a longer text would wrap in the cast below. This nullptr comes with no
    // pending exception, so callers test the result and not the exception state.
    if (text.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}

// Needs a non-null string. The region call copies the units into our own buffer, so there is
// nothing to release afterwards, and a NUL inside the text survives because the length is
// explicit.
std::string toUtf8(JNIEnv* env, jstring s) {
    jsize n = env->GetStringLength(s);
    std::u16string text(static_cast<size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(text.data()));
    return utf16ToUtf8(text);
}

// The pending exception, cleared, as text ("java.lang.IllegalStateException: why").
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // JNI forbids most calls while an exception is pending, so it is cleared before toString is
    // looked up. The local reference keeps the exception object alive meanwhile.
    env->ExceptionClear();
    if (!thrown) return "unknown exception";
    std::string text = "unknown exception";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString is Java code and may throw as well; that second exception is dropped and the
        // text stays "unknown exception".
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (s)
            text = toUtf8(env, s);
        if (s) env->DeleteLocalRef(s);
    } else if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    return text;
}

void clearPending(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

// ---- Natives answered by handlers ----
// The VM calls a C function per native, so each handler is given a function of its own: a pool of
// trampolines per signature, each bound to one slot. A trampoline copies its arguments into the
// queue on whatever thread Java called it; pumpNatives runs the handlers on the frame thread.

enum Shape { kNone, kBool, kInt, kLong, kString, kBytesInt, kShapes };
constexpr size_t kSlotsPerShape = 16;
// Indexed by Shape: bindHandler takes the position of the matching signature as the shape, so the
// order here, in the enum and in makeTrampolines has to be the same.
const char* const kShapeSignatures[kShapes] = {"()V", "(Z)V", "(I)V", "(J)V", "(Ljava/lang/String;)V", "([BI)V"};

// A slot counts as free while its handler is empty.
struct HandlerSlot {
    std::string cls, name, signature;
    std::function<void(const std::vector<JavaArg>&)> handler;
};
// Holds the slot's position, not the handler, so a call queued before a handler is replaced runs
// the new one.
struct QueuedCall {
    int shape;
    size_t slot;
    std::vector<JavaArg> args;
};
struct HandlerNatives {
    std::mutex mutex;
    HandlerSlot slots[kShapes][kSlotsPerShape];
    std::deque<QueuedCall> queue;
};
// Never destroyed: a Java thread may still call a native while the process exits.
HandlerNatives& handlerNatives() {
    static HandlerNatives* natives = new HandlerNatives();
    return *natives;
}

// makeArgs runs on the Java thread, while its references are still valid, and before the lock is
// taken, so copying a large array does not hold up other threads. It runs inside the try because a
// C++ exception must not unwind through the VM's frames.
template <class MakeArgs>
void enqueue(int shape, size_t slot, MakeArgs makeArgs) {
    HandlerNatives& h = handlerNatives();
    try {
        QueuedCall call{shape, slot, makeArgs()};
        std::lock_guard<std::mutex> lock(h.mutex);
        h.queue.push_back(std::move(call));
    } catch (const std::exception& e) {
        // Out of memory for a large array: the callback is lost, never the process.
        Journal::get("java").add(std::string("native dropped: ") + e.what());
    }
}

// Copies the contents, since the array reference ends with the native call while the handler runs
// later.
std::vector<uint8_t> bytesOf(JNIEnv* env, jbyteArray array) {
    std::vector<uint8_t> bytes;
    if (!array) return bytes;
    const jsize n = env->GetArrayLength(array);
    bytes.resize(static_cast<size_t>(n));
    if (n > 0) env->GetByteArrayRegion(array, 0, n, reinterpret_cast<jbyte*>(bytes.data()));
    return bytes;
}

// One argument, never read as a count: a braced list of one integer could be.
std::vector<JavaArg> oneArg(JavaArg a) {
    std::vector<JavaArg> args;
    args.push_back(std::move(a));
    return args;
}

template <size_t S>
void JNICALL callNone(JNIEnv*, jclass) {
    enqueue(kNone, S, [] { return std::vector<JavaArg>{}; });
}
template <size_t S>
void JNICALL callBool(JNIEnv*, jclass, jboolean b) {
    enqueue(kBool, S, [b] { return oneArg(JavaArg(std::in_place_type<bool>, b == JNI_TRUE)); });
}
template <size_t S>
void JNICALL callInt(JNIEnv*, jclass, jint i) {
    enqueue(kInt, S, [i] { return oneArg(JavaArg(std::in_place_type<int32_t>, i)); });
}
template <size_t S>
void JNICALL callLong(JNIEnv*, jclass, jlong l) {
    // The alternative is named outright, so a jlong lands in int64_t without relying on the
    // variant's converting constructor.
    enqueue(kLong, S, [l] { return oneArg(JavaArg(std::in_place_type<int64_t>, l)); });
}
template <size_t S>
void JNICALL callString(JNIEnv* env, jclass, jstring s) {
    enqueue(kString, S, [env, s] { return oneArg(JavaArg(std::in_place_type<std::string>, s ? toUtf8(env, s) : std::string())); });
}
template <size_t S>
void JNICALL callBytesInt(JNIEnv* env, jclass, jbyteArray a, jint n) {
    enqueue(kBytesInt, S, [env, a, n] { return std::vector<JavaArg>{bytesOf(env, a), static_cast<int32_t>(n)}; });
}

template <size_t... I>
std::array<std::array<void*, kSlotsPerShape>, kShapes> makeTrampolines(std::index_sequence<I...>) {
    return {{{reinterpret_cast<void*>(&callNone<I>)...},
             {reinterpret_cast<void*>(&callBool<I>)...},
             {reinterpret_cast<void*>(&callInt<I>)...},
             {reinterpret_cast<void*>(&callLong<I>)...},
             {reinterpret_cast<void*>(&callString<I>)...},
             {reinterpret_cast<void*>(&callBytesInt<I>)...}}};
}

// The trampoline bound to the handler of cls.name, reusing the slot it had; null when the signature
// takes no handler or every slot of it is taken (`why` says which).
void* bindHandler(const std::string& cls, const NativeMethod& n, std::string& why) {
    static const auto trampolines = makeTrampolines(std::make_index_sequence<kSlotsPerShape>{});
    int shape = -1;
    for (int k = 0; k < kShapes; ++k)
        if (n.signature == kShapeSignatures[k]) shape = k;
    if (shape < 0) {
        why = "no handler native takes this signature";
        return nullptr;
    }
    HandlerNatives& h = handlerNatives();
    std::lock_guard<std::mutex> lock(h.mutex);
    HandlerSlot* free = nullptr;
    size_t freeIndex = 0;
    // The scan goes on after a free slot is seen, because the same class and method may be bound
    // further along. Stopping early would bind it twice and use up a second slot.
    for (size_t i = 0; i < kSlotsPerShape; ++i) {
        HandlerSlot& slot = h.slots[shape][i];
        if (slot.handler && slot.cls == cls && slot.name == n.name) {
            slot.handler = n.handler;
            return trampolines[static_cast<size_t>(shape)][i];
        }
        if (!slot.handler && !free) {
            free = &slot;
            freeIndex = i;
        }
    }
    if (!free) {
        why = "every handler slot of this signature is taken";
        return nullptr;
    }
    *free = HandlerSlot{cls, n.name, n.signature, n.handler};
    return trampolines[static_cast<size_t>(shape)][freeIndex];
}

}  // namespace

JniJavaBridge::JniJavaBridge(JavaVM_* vm) : m_vm(vm) {}

JNIEnv_* JniJavaBridge::env() { return envOf(m_vm); }

bool JniJavaBridge::getStaticMethodInfo(JavaMethod& out, const std::string& cls, const std::string& name,
                                        const std::string& signature) {
    const std::string what = qualified(cls, name, signature);
    JNIEnv* e = env();
    if (!e) {
        journal("missing " + what + " (no VM environment on this thread)");
        return false;
    }
    // FindClass takes the slash form, such as java/lang/String. On a thread attached from native
    // code it uses the system class loader, which may not see the application's classes.
    jclass local = e->FindClass(cls.c_str());
    if (!local) {
        clearPending(e);
        journal("missing " + what);
        return false;
    }
    jmethodID id = e->GetStaticMethodID(local, name.c_str(), signature.c_str());
    if (!id) {
        clearPending(e);
        e->DeleteLocalRef(local);
        journal("missing " + what);
        return false;
    }
    // The local reference does not outlast this call, while the method id stays valid only as long
    // as the class is loaded. The global reference keeps it loaded.
    jobject global = e->NewGlobalRef(local);
    e->DeleteLocalRef(local);
    if (!global) {
        clearPending(e);
        journal("missing " + what + " (no global reference)");
        return false;
    }
    // Written only once everything has succeeded, so a failed lookup leaves the caller's object as
    // it was.
    out = JavaMethod{};
    out.cls = cls;
    out.name = name;
    out.signature = signature;
    JavaVM* vm = m_vm;
    // The last copy may be dropped on any thread, so the deleter asks for that thread's
    // environment, attaching it if needed. It captures the VM and not the bridge, so a JavaMethod
    // may outlive the bridge that found it.
    out.classRef = std::shared_ptr<void>(global, [vm](void* ref) {
        if (JNIEnv* env = envOf(vm)) env->DeleteGlobalRef(static_cast<jobject>(ref));
    });
    out.methodId = id;
    return true;
}

JavaValue JniJavaBridge::callStatic(const JavaMethod& m, const std::vector<JavaArg>& args) {
    std::string what;
    JavaSignature sig;
    if (!admitCall(m, args, sig, what)) return {};
    if (!m.classRef || !m.methodId) {
        journal("bad call " + what + ": the method was not looked up by this bridge");
        return {};
    }
    JNIEnv* e = env();
    if (!e) {
        journal("bad call " + what + ": no VM environment on this thread");
        return {};
    }
    // Every local reference of the call lives in this frame and goes with it.
    if (e->PushLocalFrame(static_cast<jint>(args.size()) + 8) != 0) {
        clearPending(e);
        journal("bad call " + what + ": out of local references");
        return {};
    }
    std::vector<jvalue> values(args.size());
    std::string why;
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaArg& a = args[i];
        if (auto b = std::get_if<bool>(&a)) {
            // The VM reads the union member that the signature names and checks nothing itself.
            // admitCall has already matched each argument's type to the signature, so the member
            // filled here is the one read.
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (auto n = std::get_if<int32_t>(&a)) {
            values[i].i = *n;
        } else if (auto l = std::get_if<int64_t>(&a)) {
            values[i].j = *l;
        } else if (auto s = std::get_if<std::string>(&a)) {
            values[i].l = newString(e, *s);
            if (!values[i].l) why = "cannot make a Java string of argument " + std::to_string(i + 1);
        } else {
            auto& bytes = std::get<std::vector<uint8_t>>(a);
            jbyteArray array = bytes.size() <= static_cast<size_t>(INT32_MAX)
                                   ? e->NewByteArray(static_cast<jsize>(bytes.size()))
                                   : nullptr;
            if (array)
                e->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                                      reinterpret_cast<const jbyte*>(bytes.data()));
            values[i].l = array;
            if (!array) why = "cannot make a Java byte array of argument " + std::to_string(i + 1);
        }
        // A failed allocation can leave an OutOfMemoryError pending, which has to be cleared
        // before further JNI calls. Popping the frame releases the arguments made so far.
        if (!why.empty()) {
            clearPending(e);
            e->PopLocalFrame(nullptr);
            journal("bad call " + what + " " + describe(args) + ": " + why);
            return {};
        }
    }

    auto cls = static_cast<jclass>(m.classRef.get());
    auto id = static_cast<jmethodID>(m.methodId);
    JavaValue result;
    jobject returned = nullptr;
    // JNI has a separate call for each kind of result, and it must match the method's signature.
    // Void and String leave result empty at this point.
    switch (sig.result) {
    case JavaType::Void: e->CallStaticVoidMethodA(cls, id, values.data()); break;
    case JavaType::Boolean: result = e->CallStaticBooleanMethodA(cls, id, values.data()) == JNI_TRUE; break;
    case JavaType::Int: result = static_cast<int32_t>(e->CallStaticIntMethodA(cls, id, values.data())); break;
    case JavaType::Long:
        result = static_cast<int64_t>(e->CallStaticLongMethodA(cls, id, values.data()));
        break;
    case JavaType::String: returned = e->CallStaticObjectMethodA(cls, id, values.data()); break;
    default: break;  // refused by checkCall
    }
    // Tested before the result is used, because the value returned by a call that threw means
    // nothing.
    if (e->ExceptionCheck()) {
        std::string text = takeException(e);
        e->PopLocalFrame(nullptr);
        logAt(LogLevel::Warning, "java: %s threw %s", what.c_str(), text.c_str());
        journal("call " + what + " " + describe(args) + " -> exception " + text);
        return {};
    }
    // The text is copied before the frame is popped, which ends the returned reference. A Java
    // null leaves result empty.
    if (returned) result = toUtf8(e, static_cast<jstring>(returned));
    e->PopLocalFrame(nullptr);
    // A null String and a void method both leave result empty, so the signature decides whether
    // the journal says "null".
    journal("call " + what + " " + describe(args) + " -> " +
            (sig.result == JavaType::String && !returned ? "null" : describe(result)));
    return result;
}

bool JniJavaBridge::registerNatives(const std::string& cls, const std::vector<NativeMethod>& methods) {
    JNIEnv* e = env();
    jclass local = e ? e->FindClass(cls.c_str()) : nullptr;
    if (!local) {
        if (e) clearPending(e);
        journal("register " + cls + " -> missing class");
        return false;
    }
    std::vector<JNINativeMethod> table;
    bool complete = true;
    for (auto& n : methods) {
        void* function = n.jniFunction;
        std::string why = "no native function";
        // A jniFunction takes precedence; the handler is bound only when there is none.
        if (!function && n.handler) function = bindHandler(cls, n, why);
        if (!function) {
            // The loop continues so that each failing method is journaled, but one failure keeps
            // RegisterNatives from being called for the whole class.
            complete = false;
            journal("register " + qualified(cls, n.name, n.signature) + " -> failed (" + why + ")");
            continue;
        }
        // The table borrows the strings of methods, which stay in place until RegisterNatives has
        // returned.
        table.push_back({const_cast<char*>(n.name.c_str()), const_cast<char*>(n.signature.c_str()), function});
    }
    bool ok = complete && (table.empty() || e->RegisterNatives(local, table.data(),
                                                               static_cast<jint>(table.size())) == JNI_OK);
    if (!ok) {
        // RegisterNatives throws NoSuchMethodError when the class does not declare such a native
        // method.
        std::string text = e->ExceptionCheck() ? takeException(e) : std::string();
        journal("register " + cls + " -> failed" + (text.empty() ? "" : " (" + text + ")"));
        if (!text.empty()) logAt(LogLevel::Warning, "java: natives of %s: %s", cls.c_str(), text.c_str());
    } else {
        for (auto& n : methods) journal("register " + qualified(cls, n.name, n.signature));
    }
    e->DeleteLocalRef(local);
    return ok;
}

void JniJavaBridge::pumpNatives() {
    HandlerNatives& h = handlerNatives();
    std::deque<QueuedCall> now;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        now.swap(h.queue);
    }
    for (QueuedCall& call : now) {
        HandlerSlot slot;
        {
            std::lock_guard<std::mutex> lock(h.mutex);
            // Copied out so that the handler runs without the lock: it may itself call
            // registerNatives, which takes this mutex, and may replace the very slot it came from.
            slot = h.slots[call.shape][call.slot];
        }
        if (!slot.handler) continue;
        journal("native " + qualified(slot.cls, slot.name, slot.signature) + " " + describe(call.args));
        slot.handler(call.args);
    }
}

// A batch already taken by a running pumpNatives is not counted.
size_t JniJavaBridge::pendingNatives() {
    HandlerNatives& h = handlerNatives();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.queue.size();
}

}  // namespace vx
