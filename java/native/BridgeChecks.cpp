// Checks of the JNI bridge on a real VM, run from vantorcheck.Main: lookups, every call kind, missing
// methods and thrown exceptions giving the caller's default, strings and byte arrays both ways,
// threads the VM did not start, and natives called back from Java.
#include <jni.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "platform/java/jni/JniJavaBridge.h"

using vx::JavaArg;
using vx::JavaMethod;

namespace {

// Class names are in the slash form that JNI lookups take, with no leading L or trailing
// semicolon. The journal prints them the same way, so the literal journal lines checked below must
// change together with these.
const std::string kDeviceInfo = "com/orvalune/vantor/DeviceInfo/deviceinfo";
const std::string kConnectivity = "com/orvalune/vantor/Connectivity/Connectivity";
const std::string kMemory = "com/orvalune/vantor/memory/memory";
const std::string kAchievement = "org/kernwell/cpp/Achievement/Achievement";
const std::string kCloud = "org/kernwell/cpp/Cloud/Cloud";
const std::string kProbe = "vantorcheck/Probe";

// One message per failed check, in the order found. It has no lock, so checks belong on the thread
// that called runChecks; code on other threads stores its results for checking after the join.
std::vector<std::string> g_failures;
std::vector<std::string> g_callbacks;  // what the cloud natives were given

// A failure is recorded and the run goes on, so a later check must tolerate an earlier one having
// failed. The do/while makes the macro a single statement, usable under an if without braces.
#define CHECK(cond)                                                                                  \
    do {                                                                                             \
        if (!(cond))                                                                                 \
            g_failures.push_back(std::string(__FILE__ ":") + std::to_string(__LINE__) + ": " #cond); \
    } while (0)

// Needs nothing from the two types but ==, so a string can be compared with a literal and a vector
// with a vector. The message therefore holds the expression and no values, which is why list
// comparisons below also dump their entries.
template <typename A, typename B>
void checkEqual(const A& got, const B& want, const std::string& what, int line) {
    if (!(got == want)) g_failures.push_back("line " + std::to_string(line) + ": " + what);
}
#define CHECK_EQ(got, want) checkEqual((got), (want), #got " == " #want, __LINE__)

// Copies the characters before releasing the VM's buffer. A null reference becomes the text
// "(null)", which the expected callback "load failed: (null)" relies on to tell null from an empty
// string.
std::string utf8(JNIEnv* env, jstring s) {
    if (!s) return "(null)";
    const char* c = env->GetStringUTFChars(s, nullptr);
    std::string out = c ? c : "";
    if (c) env->ReleaseStringUTFChars(s, c);
    return out;
}

void JNICALL loginOk(JNIEnv*, jclass) { g_callbacks.push_back("login"); }
void JNICALL loginFailed(JNIEnv*, jclass) { g_callbacks.push_back("login failed"); }
void JNICALL saveOk(JNIEnv*, jclass) { g_callbacks.push_back("save"); }
void JNICALL saveFailed(JNIEnv* env, jclass, jstring why) {
    g_callbacks.push_back("save failed: " + utf8(env, why));
}
// The loop stops at the shorter of the real array length and the reported size, so a size that is
// too large cannot read past the array. jbyte is signed: 128 arrives as -128, and the cast to
// uint8_t makes it print as 128 again.
void JNICALL loadOk(JNIEnv* env, jclass, jbyteArray data, jint size) {
    jsize n = data ? env->GetArrayLength(data) : 0;
    std::string bytes;
    for (jsize i = 0; i < n && i < size; ++i) {
        jbyte b;
        env->GetByteArrayRegion(data, i, 1, &b);
        bytes += std::to_string(static_cast<uint8_t>(b)) + (i + 1 < n ? "," : "");
    }
    g_callbacks.push_back("load " + std::to_string(size) + " [" + bytes + "]");
}
void JNICALL loadFailed(JNIEnv* env, jclass, jstring why) {
    g_callbacks.push_back("load failed: " + utf8(env, why));
}
void JNICALL changePending(JNIEnv*, jclass) { g_callbacks.push_back("change pending"); }
void JNICALL noChangePending(JNIEnv*, jclass) { g_callbacks.push_back("no change pending"); }

// The cast drops the function's type, so nothing compares its parameters with the descriptor
// registered beside it. They must be matched by hand: "([BI)V" needs (JNIEnv*, jclass, jbyteArray,
// jint), as loadOk has.
void* fn(auto f) { return reinterpret_cast<void*>(f); }

// Compares whole lines against everything journalled so far. A match shows that the call was
// logged at some point, not that it was the latest one.
bool journalHas(const std::string& line) {
    for (auto& l : vx::Journal::get("java").lines())
        if (l == line) return true;
    return false;
}

// Runs the sections in a fixed order on one VM, and they share state on the Java side: a counter
// or a last value read through the probe class reflects the calls made before it. The cloud
// natives are bound first to plain functions, and three are later rebound to queued handlers, so
// those two sections cannot be swapped.
void runAll(JNIEnv* env, vx::JniJavaBridge& bridge) {
    // Every method of the application's Java side that the game calls can be found.
    struct Lookup {
        const std::string& cls;
        const char* name;
        const char* sig;
    } lookups[] = {
        {kDeviceInfo, "getDeviceAPILevel", "()I"},
        {kDeviceInfo, "HasKeyboard", "()Z"},
        {kDeviceInfo, "InitSDKs", "()V"},
        {kDeviceInfo, "PressBack", "()V"},
        {kConnectivity, "isConnectedToInternet", "()Z"},
        {kAchievement, "Unlock", "(Ljava/lang/String;)V"},
        {kCloud, "jnicall_Init", "()V"},
        {kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V"},
        {kCloud, "jnicall_Load", "(Ljava/lang/String;)V"},
        {kCloud, "jnicall_IsSignedIn", "()Z"},
        {kCloud, "jnicall_Signin", "()V"},
        {kCloud, "jnicall_GetLastBackupTime", "()J"},
        {kCloud, "jnicall_HasChangePending", "(Ljava/lang/String;)V"},
    };
    for (auto& l : lookups) {
        // Declared inside the loop so that handles left by the previous lookup cannot satisfy the
        // null test for this one.
        JavaMethod m;
        if (!bridge.getStaticMethodInfo(m, l.cls, l.name, l.sig))
            g_failures.push_back("lookup of " + l.cls + "." + l.name + l.sig + " failed");
        else if (!m.classRef || !m.methodId)
            g_failures.push_back("lookup of " + l.cls + "." + l.name + " gave no handles");
    }

    // Each call kind.
    CHECK_EQ(bridge.callStaticInt(kDeviceInfo, "getDeviceAPILevel", "()I", {}, 0), 31);
    // The defaults in this group differ from the expected answers (0 against 31, false against
    // true), so a call that failed and fell back to its default cannot pass.
    CHECK_EQ(bridge.callStaticBool(kDeviceInfo, "HasKeyboard", "()Z", {}, false), true);
    CHECK(bridge.callStaticVoid(kDeviceInfo, "InitSDKs", "()V"));
    // A void call reports just that it went through; the counter shows that the Java body ran. It
    // must be exactly 1, so another InitSDKs call placed before this line would break the check.
    CHECK_EQ(bridge.callStaticInt(kProbe, "sdkInits", "()I", {}, -1), 1);
    CHECK_EQ(bridge.callStaticLong(kCloud, "jnicall_GetLastBackupTime", "()J", {}, 0),
             int64_t(1700000000123));
    // Needs 64 bits in both directions: 1 << 40 goes in and 1 << 41, or 2199023255552, comes back.
    // Cut to 32 bits, either would be 0.
    CHECK_EQ(bridge.callStaticLong(kProbe, "twice", "(J)J", {int64_t(1) << 40}, 0), int64_t(1) << 41);
    CHECK_EQ(bridge.callStaticBool(kProbe, "not", "(Z)Z", {false}, false), true);
    // A Java null gives the caller's default, just as a failed call would. The journal line "->
    // null" checked below is what shows that the method really ran.
    CHECK_EQ(bridge.callStaticString(kProbe, "nothing", "()Ljava/lang/String;", {}, "default"), "default");
    CHECK(journalHas("call com/orvalune/vantor/DeviceInfo/deviceinfo.getDeviceAPILevel()I [] -> 31"));
    CHECK(journalHas("call vantorcheck/Probe.nothing()Ljava/lang/String; [] -> null"));

    // Strings go through UTF-16: embedded NUL, characters outside the BMP, and bytes that are not
    // UTF-8 (which become U+FFFD instead of reaching the VM).
    struct Text {
        // Text with an embedded NUL is built with an explicit length, because construction from a
        // bare literal would stop at the NUL.
        std::string in, out;
        // The length Java should see, in UTF-16 code units rather than bytes or characters. The
        // four-byte emoji is a surrogate pair and counts 2. In the malformed text the stray lead
        // byte becomes one U+FFFD and the "(" after it survives, giving 8 units.
        int utf16;
    } texts[] = {
        {"VantorSaveGame", "VantorSaveGame", 14},
        {"succ\xc3\xa8s \xe4\xb8\xad", "succ\xc3\xa8s \xe4\xb8\xad", 8},
        {"\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae", 2},
        {std::string("a\0b", 3), std::string("a\0b", 3), 3},
        {"bad \xc3( \xff", "bad \xef\xbf\xbd( \xef\xbf\xbd", 8},
        {"", "", 0},
    };
    for (auto& t : texts) {
        CHECK_EQ(
            bridge.callStaticString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {t.in}, "?"),
            t.out);
        // The echo alone could hide a conversion error that is undone on the way back; the length
        // measured in Java checks the outward half by itself. The default -1 keeps the empty
        // string's 0 distinct from a failure.
        CHECK_EQ(bridge.callStaticInt(kProbe, "utf16Length", "(Ljava/lang/String;)I", {t.in}, -1), t.utf16);
    }
    CHECK(bridge.callStaticVoid(kAchievement, "Unlock", "(Ljava/lang/String;)V",
                                {std::string("ach_succ\xc3\xa8s")}));
    CHECK_EQ(bridge.callStaticString(kProbe, "lastUnlocked", "()Ljava/lang/String;", {}, ""),
             "ach_succ\xc3\xa8s");

    // Byte arrays, empty and large.
    std::vector<uint8_t> big(1 << 20, 3);
    // Tells unsigned from signed bytes: 1 + 2 + 250 is 253, but 250 read as a signed byte is -6
    // and the sum would be -3.
    CHECK_EQ(bridge.callStaticInt(kProbe, "sumUnsigned", "([B)I", {std::vector<uint8_t>{1, 2, 250}}, -1),
             253);
    CHECK_EQ(bridge.callStaticInt(kProbe, "sumUnsigned", "([B)I", {std::vector<uint8_t>{}}, -1), 0);
    CHECK_EQ(bridge.callStaticInt(kProbe, "sumUnsigned", "([B)I", {big}, -1), 3 << 20);

    // Missing classes and methods: the caller's default, nothing left pending.
    CHECK_EQ(bridge.callStaticInt(kMemory, "GetTotalRam", "()I", {}, -1), -1);
    // A failed JNI lookup raises a Java exception, and most JNI functions must not be called while
    // one is pending. The test follows directly after the call so that a leftover is blamed on the
    // right one.
    CHECK(!env->ExceptionCheck());
    CHECK_EQ(bridge.callStaticInt("com/orvalune/vantor/Nowhere/nowhere", "getDeviceAPILevel", "()I", {}, 28),
             28);
    CHECK(!env->ExceptionCheck());
    // The same method was found above as "()Z". JNI matches the whole descriptor, return type
    // included, so asking for an int finds nothing and the default 5 comes back.
    CHECK_EQ(bridge.callStaticInt(kDeviceInfo, "HasKeyboard", "()I", {}, 5), 5);  // wrong signature
    CHECK(!env->ExceptionCheck());
    CHECK(journalHas("missing com/orvalune/vantor/memory/memory.GetTotalRam()I"));

    // A method that throws: the default, the exception cleared and logged, and the next call works.
    CHECK_EQ(bridge.callStaticBool(kConnectivity, "isConnectedToInternet", "()Z", {}, true), true);
    CHECK(!env->ExceptionCheck());
    // The default passed above is true, which the method could also have returned, so the result
    // alone proves little. This line shows that it was called and threw.
    CHECK(journalHas(
        "call com/orvalune/vantor/Connectivity/Connectivity.isConnectedToInternet()Z [] -> exception "
        "java.lang.SecurityException: no permission to read the network state"));
    CHECK_EQ(bridge.callStaticInt(kDeviceInfo, "getDeviceAPILevel", "()I", {}, 0), 31);

    // Arguments that do not fit the signature never reach the VM.
    CHECK_EQ(bridge.callStaticInt(kProbe, "sumUnsigned", "([B)I", {std::string("x")}, -7), -7);
    // Here the count is wrong rather than the type: the signature wants one array and the list is
    // empty.
    CHECK_EQ(bridge.callStaticInt(kProbe, "sumUnsigned", "([B)I", {}, -7), -7);

    // A copy of a looked-up method keeps its class alive after the original is gone.
    JavaMethod copy;
    {
        JavaMethod m;
        CHECK(bridge.getStaticMethodInfo(m, kProbe, "twice", "(J)J"));
        // After this block the copy is the sole holder. A method ID is valid only while its class
        // stays loaded, so the copy needs a class reference that does not die with m.
        copy = m;
    }
    vx::JavaValue v = bridge.callStatic(copy, {int64_t(21)});
    // The type is tested before the value is read, because a failed call need not hold an int64_t
    // and CHECK does not stop the run. The expected 42 is twice(21).
    CHECK(std::get_if<int64_t>(&v) && *std::get_if<int64_t>(&v) == 42);

    // Many calls in one native frame: every local reference must be released (the VM's checks warn
    // when a frame grows past its capacity).
    for (int i = 0; i < 200; ++i)
        bridge.callStaticString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {std::to_string(i)},
                                "");

    // Threads the VM did not start are attached for the call and detached when they end.
    std::vector<int> fromThreads(3, 0);
    // Both vectors get their full size before any thread starts, so each thread writes its own
    // element and nothing reallocates under another. The index t is captured by value because the
    // loop goes on changing it.
    std::vector<std::string> echoed(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            fromThreads[t] = bridge.callStaticInt(kDeviceInfo, "getDeviceAPILevel", "()I", {}, 0);
            echoed[t] = bridge.callStaticString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                                {"thread " + std::to_string(t)}, "");
        });
    // The results may be read only after these joins, which also keep the captured locals alive
    // for as long as the threads use them.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 3; ++t) {
        CHECK_EQ(fromThreads[t], 31);
        CHECK_EQ(echoed[t], "thread " + std::to_string(t));
    }

    // Natives: the eight cloud callbacks, called back from Java into C++.
    std::vector<vx::NativeMethod> natives = {
        {"CloudLoginSuccessful", "()V", fn(loginOk), nullptr},
        {"CloudLoginUnsuccessful", "()V", fn(loginFailed), nullptr},
        {"CloudSaveSuccessful", "()V", fn(saveOk), nullptr},
        {"CloudSaveUnsuccessful", "(Ljava/lang/String;)V", fn(saveFailed), nullptr},
        {"CloudLoadSuccessful", "([BI)V", fn(loadOk), nullptr},
        {"CloudLoadUnsuccessful", "(Ljava/lang/String;)V", fn(loadFailed), nullptr},
        {"CloudChangePending", "()V", fn(changePending), nullptr},
        {"CloudNoChangePending", "()V", fn(noChangePending), nullptr},
    };
    CHECK(bridge.registerNatives(kCloud, natives));
    // Two ways to be refused: here the class does not exist, and below the class exists but
    // declares no such native. Both must return false with the exception cleared, and leave the
    // eight functions registered above working for the calls that follow.
    CHECK(!bridge.registerNatives("org/kernwell/cpp/Nowhere/Nowhere", natives));
    CHECK(!env->ExceptionCheck());
    CHECK(!bridge.registerNatives(kCloud, {{"CloudNotDeclared", "()V", fn(loginOk), nullptr}}));
    CHECK(!env->ExceptionCheck());

    CHECK(bridge.callStaticVoid(kCloud, "jnicall_Init", "()V"));
    // The bytes sit at the edges of the signed range, so the later load shows whether 128 and 255
    // survive the trip into Java and back.
    CHECK(bridge.callStaticVoid(kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V",
                                {std::string("VantorSaveGame"), std::vector<uint8_t>{0, 127, 128, 255}}));
    CHECK(bridge.callStaticVoid(kCloud, "jnicall_Load", "(Ljava/lang/String;)V",
                                {std::string("VantorSaveGame")}));
    CHECK(bridge.callStaticVoid(kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V",
                                {std::string("Other"), std::vector<uint8_t>{1}}));
    CHECK(bridge.callStaticVoid(kCloud, "jnicall_Load", "(Ljava/lang/String;)V", {std::string("Other")}));
    CHECK(bridge.callStaticVoid(kCloud, "jnicall_HasChangePending", "(Ljava/lang/String;)V",
                                {std::string("VantorSaveGame")}));
    CHECK_EQ(bridge.callStaticBool(kCloud, "jnicall_IsSignedIn", "()Z", {}, false), true);
    std::vector<std::string> expected = {
        "login",
        "save",
        "load 4 [0,127,128,255]",
        "save failed: unknown slot Other",
        "load failed: (null)",
        "no change pending",
    };
    // No pump has run here: natives given as function pointers are entered straight from Java, so
    // their records must be present once the calls have returned.
    CHECK_EQ(g_callbacks, expected);
    if (g_callbacks != expected)
        for (auto& c : g_callbacks) g_failures.push_back("  callback: " + c);

    // Natives given as handlers: Java's calls are queued, on whatever thread they come, and run on
    // the pump, oldest first; a null text or array arrives empty, and the size as sent.
    std::vector<std::string> heard;
    // Builds a handler that writes its arguments as one line. The label is captured by value
    // because the parameter is gone once record returns; heard is captured by reference and must
    // outlive the last pump. An argument holds one type, so at most one of the three tests
    // matches: two bytes and the int 9 give "load <2> 9".
    auto record = [&heard](std::string what) {
        return [&heard, what](const std::vector<JavaArg>& a) {
            std::string line = what;
            for (const JavaArg& arg : a) {
                if (auto* t = std::get_if<std::string>(&arg)) line += " \"" + *t + "\"";
                if (auto* b = std::get_if<std::vector<uint8_t>>(&arg)) line += " <" + std::to_string(b->size()) + ">";
                if (auto* i = std::get_if<int32_t>(&arg)) line += " " + std::to_string(*i);
            }
            heard.push_back(line);
        };
    };
    // Replaces three of the eight functions bound earlier. The null function pointer with a
    // handler beside it selects queued delivery for that native.
    CHECK(bridge.registerNatives(kCloud, {{"CloudSaveUnsuccessful", "(Ljava/lang/String;)V", nullptr, record("save failed")},
                                          {"CloudLoadUnsuccessful", "(Ljava/lang/String;)V", nullptr, record("load failed")},
                                          {"CloudLoadSuccessful", "([BI)V", nullptr, record("load")}}));
    CHECK(!bridge.registerNatives(kCloud, {{"CloudLoginSuccessful", "(D)V", nullptr, record("odd")}}));
    CHECK(bridge.callStaticVoid(kProbe, "cloudOddAnswers", "()V"));
    // Java has already made its calls by now, so an empty list together with five pending entries
    // shows that they were queued and not run inside the call.
    CHECK(heard.empty());
    CHECK_EQ(vx::JniJavaBridge::pendingNatives(), size_t(5));
    bridge.pumpNatives();
    // The array's length and the size sent with it are independent: "<0> 3" and "<1> -1" arrive
    // uncorrected, so a handler must not index the bytes by the size alone.
    const std::vector<std::string> odd = {"save failed \"\"", "load failed \"\"", "load <2> 9", "load <0> 3",
                                          "load <1> -1"};
    CHECK_EQ(heard, odd);
    if (heard != odd)
        for (auto& h : heard) g_failures.push_back("  heard: " + h);

    // The shapes without a text or an array: one argument each, of its own type.
    heard.clear();
    auto shape = [&heard](std::string what) {
        return [&heard, what](const std::vector<JavaArg>& a) { heard.push_back(what + " " + vx::JavaBridge::describe(a)); };
    };
    CHECK(bridge.registerNatives(kProbe, {{"handlerNone", "()V", nullptr, shape("none")},
                                          {"handlerBool", "(Z)V", nullptr, shape("bool")},
                                          {"handlerInt", "(I)V", nullptr, shape("int")},
                                          {"handlerLong", "(J)V", nullptr, shape("long")}}));
    CHECK(bridge.callStaticVoid(kProbe, "callHandlers", "()V"));
    bridge.pumpNatives();
    // The printed form also reveals the type: a long carries an L and an int does not, so an int
    // delivered as a long would fail. 1099511627776 is 1 << 40, too large for 32 bits.
    const std::vector<std::string> shapes = {"none []", "bool [true]", "int [3]", "long [1099511627776L]"};
    CHECK_EQ(heard, shapes);
    if (heard != shapes)
        for (auto& h : heard) g_failures.push_back("  heard: " + h);

    heard.clear();
    constexpr int kThreads = 4, kEach = 250;
    // Four Java threads make 250 calls each, and the single pump below has to deliver all 1000.
    CHECK(bridge.callStaticVoid(kProbe, "cloudFromThreads", "(II)V", {int32_t(kThreads), int32_t(kEach)}));
    CHECK(heard.empty());
    bridge.pumpNatives();
    CHECK_EQ(heard.size(), size_t(kThreads * kEach));
    // The number expected next from each thread. Threads may interleave freely in the queue, but
    // the calls of one thread must keep their order.
    int next[kThreads] = {};
    bool ordered = true;
    for (const std::string& h : heard) {
        int thread = -1, i = -1;
        // The order of the tests matters: both numbers must have parsed and the thread must be in
        // range before it indexes next. For "2:17", next[2] must be 17 and then becomes 18. With
        // the total checked above, this rules out lost and repeated calls.
        if (std::sscanf(h.c_str(), "load failed \"%d:%d\"", &thread, &i) != 2 || thread < 0 || thread >= kThreads ||
            i != next[thread]++)
            ordered = false;
    }
    CHECK(ordered);
    CHECK_EQ(vx::JniJavaBridge::pendingNatives(), size_t(0));
}

}  // namespace

// The VM finds this function by its name, which spells out package, class and method, so renaming
// any of them on the Java side means renaming it here. The result has one string per failure, and
// an empty array means that everything passed.
extern "C" JNIEXPORT jobjectArray JNICALL Java_vantorcheck_Main_runChecks(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    // The bridge takes the VM rather than env because a JNIEnv belongs to a single thread, and the
    // checks also call through the bridge from threads of their own.
    vx::JniJavaBridge bridge(vm);
    runAll(env, bridge);
    // Must come before the array is built: FindClass and NewObjectArray may not be called with an
    // exception pending.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        g_failures.push_back("an exception was left pending");
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(g_failures.size()), stringClass, nullptr);
    for (size_t i = 0; i < g_failures.size(); ++i) {
        jstring s = env->NewStringUTF(g_failures[i].c_str());  // ASCII messages
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        // The array keeps its own reference to the string. Without this, local references would
        // pile up until the function returns, one per failure.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}
