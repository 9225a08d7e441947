/*
 * Exercises the desktop side of calls between C++ and Java: parsing method signatures, converting
 * strings, and a bridge that answers static calls from a device profile or from handlers added by
 * a test. Calls towards Java are answered at once, while callbacks from Java are queued until
 * pumpNatives runs them. Both directions check arguments against the signature and write to the
 * "java" journal, whose exact text many of the tests compare. The current bridge is shared by the
 * whole process, so the test that replaces it also resets it.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/JavaStrings.h"

using vx::DesktopJavaBridge;
using vx::JavaArg;
using vx::JavaBridge;
using vx::JavaType;
using vx::JavaValue;

namespace {

// Class names use the slash form of JNI and are matched with case. This one ends in a lower-case
// deviceinfo; the same path ending in DeviceInfo is reported as missing further down.
const std::string kDeviceInfo = "com/orvalune/vantor/DeviceInfo/deviceinfo";
const std::string kConnectivity = "com/orvalune/vantor/Connectivity/Connectivity";
const std::string kMemory = "com/orvalune/vantor/memory/memory";
const std::string kCloud = "org/kernwell/cpp/Cloud/Cloud";

std::vector<std::string> javaLines() { return vx::Journal::get("java").lines(); }

class DesktopBridgeTest : public ::testing::Test {
protected:
    // The journal is found by name and shared by the tests, so lines left by an earlier one would
    // upset the exact comparisons and the line indexes below.
    void SetUp() override { vx::Journal::get("java").clear(); }
};

}  // namespace

// Well formed and callable are different things. A type that the bridge cannot carry still parses,
// as Unsupported, and only broken syntax makes the parser return false. In
// "(F[[BLjava/lang/Object;)I" the float, the nested array and the object count as one parameter
// each, which gives three. A byte array is Bytes as a parameter but Unsupported as a result, and V
// is accepted only as a result.
TEST(JavaSignature, ParsesWhatTheBridgeCanCallAndRefusesMalformedOnes) {
    struct Case {
        const char* sig;
        bool wellFormed;
        std::vector<JavaType> params;
        JavaType result;
    } cases[] = {
        {"()V", true, {}, JavaType::Void},
        {"()Z", true, {}, JavaType::Boolean},
        {"()J", true, {}, JavaType::Long},
        {"(Ljava/lang/String;[B)V", true, {JavaType::String, JavaType::Bytes}, JavaType::Void},
        {"(ZIJ)Ljava/lang/String;",
         true,
         {JavaType::Boolean, JavaType::Int, JavaType::Long},
         JavaType::String},
        {"([BI)V", true, {JavaType::Bytes, JavaType::Int}, JavaType::Void},
        {"(F[[BLjava/lang/Object;)I",
         true,
         {JavaType::Unsupported, JavaType::Unsupported, JavaType::Unsupported},
         JavaType::Int},
        {"()[B", true, {}, JavaType::Unsupported},
        {"", false, {}, JavaType::Unsupported},
        {"V", false, {}, JavaType::Unsupported},
        {"(I", false, {}, JavaType::Unsupported},
        {"()", false, {}, JavaType::Unsupported},
        {"()VV", false, {}, JavaType::Unsupported},
        {"(Ljava/lang/String)V", false, {}, JavaType::Unsupported},
        {"(L;)V", false, {}, JavaType::Unsupported},
        {"(X)V", false, {}, JavaType::Unsupported},
        {"([)V", false, {}, JavaType::Unsupported},
        {"(V)V", false, {}, JavaType::Unsupported},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.sig);
        vx::JavaSignature s;
        ASSERT_EQ(vx::parseJavaSignature(c.sig, s), c.wellFormed);
        // For a refused signature only the return value is checked; the params and result in those
        // rows are fillers.
        if (!c.wellFormed) continue;
        EXPECT_EQ(s.params, c.params);
        EXPECT_EQ(s.result, c.result);
    }
}

// A malformed sequence becomes one U+FFFD however many bytes it has: the four bytes
// \xf4\x90\x80\x80 give a single one. A following byte that cannot belong to the sequence is kept,
// so \xe4\xb8x becomes U+FFFD and then x. Characters above U+FFFF need two UTF-16 units: U+1F3AE
// is stored as D83C DFAE and must be joined again on the way back. The row with a zero byte gives
// explicit lengths, since a string built from a plain literal would stop at the zero.
TEST(JavaStrings, ConvertsThroughUtf16AndReplacesWhatIsNotText) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::string back;  // utf8 again after the round trip
    } cases[] = {
        {"VantorSaveGame", u"VantorSaveGame", "VantorSaveGame"},
        {"d\xc3\xa9j\xc3\xa0 \xe4\xb8\xad", u"d\u00e9j\u00e0 \u4e2d", "d\xc3\xa9j\xc3\xa0 \xe4\xb8\xad"},
        {"\xf0\x9f\x8e\xae!", u"\U0001F3AE!", "\xf0\x9f\x8e\xae!"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"\xff", u"\uFFFD", "\xef\xbf\xbd"},              // not a lead byte
        {"a\xc3", u"a\uFFFD", "a\xef\xbf\xbd"},           // cut at the end
        {"\xe4\xb8x", u"\uFFFDx", "\xef\xbf\xbdx"},       // cut before an ASCII byte
        {"\xc0\xaf", u"\uFFFD", "\xef\xbf\xbd"},          // over-long '/'
        {"\xed\xa0\x80", u"\uFFFD", "\xef\xbf\xbd"},      // a surrogate written as UTF-8
        {"\xf4\x90\x80\x80", u"\uFFFD", "\xef\xbf\xbd"},  // past U+10FFFF
    };
    for (auto& c : cases) {
        // PrintToString escapes bytes that are not printable, so the trace of a failing row stays
        // readable.
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        EXPECT_EQ(vx::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(vx::utf16ToUtf8(vx::utf8ToUtf16(c.utf8)), c.back);
    }
    // Unpaired surrogates coming from Java.
    EXPECT_EQ(vx::utf16ToUtf8(std::u16string{u'a', char16_t(0xD800)}), "a\xef\xbf\xbd");
    // The expected literal is split because a hex escape takes in every hex digit after it:
    // written together, \xbdb would be read as one escape.
    EXPECT_EQ(vx::utf16ToUtf8(std::u16string{char16_t(0xDC00), u'b'}),
              "\xef\xbf\xbd"
              "b");
}

TEST_F(DesktopBridgeTest, AnswersTheDeviceQueriesFromItsProfile) {
    vx::DeviceProfile profile;
    profile.keyboard = false;
    profile.apiLevel = 29;
    profile.connectivity = false;
    profile.totalRamMb = 3000;
    DesktopJavaBridge bridge(profile);
    // The default passed to each query differs from the expected answer, so a bridge that fell
    // back to the default would fail here.
    EXPECT_EQ(bridge.callStaticInt(kDeviceInfo, "getDeviceAPILevel", "()I", {}, 0), 29);
    EXPECT_FALSE(bridge.callStaticBool(kDeviceInfo, "HasKeyboard", "()Z", {}, true));
    EXPECT_FALSE(bridge.callStaticBool(kConnectivity, "isConnectedToInternet", "()Z", {}, true));
    EXPECT_EQ(bridge.callStaticInt(kMemory, "GetTotalRam", "()I", {}, 0), 3000);
    // These two methods return nothing, so true says only that the method was found and called.
    EXPECT_TRUE(bridge.callStaticVoid(kDeviceInfo, "InitSDKs", "()V"));
    EXPECT_TRUE(bridge.callStaticVoid(kDeviceInfo, "PressBack", "()V"));
    profile.connectivity = true;
    // The new profile takes effect on the same bridge from the next call. The default below is now
    // false, again the opposite of the expected answer.
    bridge.setProfile(profile);
    EXPECT_TRUE(bridge.callStaticBool(kConnectivity, "isConnectedToInternet", "()Z", {}, false));
    std::vector<std::string> expected = {
        "call com/orvalune/vantor/DeviceInfo/deviceinfo.getDeviceAPILevel()I [] -> 29",
        "call com/orvalune/vantor/DeviceInfo/deviceinfo.HasKeyboard()Z [] -> false",
        "call com/orvalune/vantor/Connectivity/Connectivity.isConnectedToInternet()Z [] -> false",
        "call com/orvalune/vantor/memory/memory.GetTotalRam()I [] -> 3000",
        "call com/orvalune/vantor/DeviceInfo/deviceinfo.InitSDKs()V [] -> void",
        "call com/orvalune/vantor/DeviceInfo/deviceinfo.PressBack()V [] -> void",
        "call com/orvalune/vantor/Connectivity/Connectivity.isConnectedToInternet()Z [] -> true",
    };
    EXPECT_EQ(javaLines(), expected);
}

// Each DeviceInfo lookup that has a working counterpart in the previous test differs from it in
// one part: the case of the class, the spelling of the name, or the result type. A void call has
// no default to give back, so it reports the failure by returning false.
TEST_F(DesktopBridgeTest, AMissingMethodGivesTheCallersDefault) {
    DesktopJavaBridge bridge;
    // Class, name and signature must all match, as on a VM.
    EXPECT_EQ(
        bridge.callStaticInt("com/orvalune/vantor/DeviceInfo/DeviceInfo", "getDeviceAPILevel", "()I", {}, 28),
        28);
    EXPECT_EQ(bridge.callStaticInt(kDeviceInfo, "getDeviceApiLevel", "()I", {}, 28), 28);
    EXPECT_TRUE(bridge.callStaticBool(kDeviceInfo, "HasKeyboard", "()I", {}, true));
    // The bridge has no built-in answer for this Cloud method; the next test adds a handler for
    // the same name and signature before calling it.
    EXPECT_EQ(bridge.callStaticLong(kCloud, "jnicall_GetLastBackupTime", "()J", {}, -1), -1);
    EXPECT_EQ(bridge.callStaticString(kDeviceInfo, "name", "()Ljava/lang/String;", {}, "none"), "none");
    EXPECT_FALSE(bridge.callStaticVoid("org/kernwell/cpp/Achievement/Achievement", "Unlock",
                                       "(Ljava/lang/String;)V", {std::string("ach_first_kill")}));
    vx::JavaMethod m;
    EXPECT_FALSE(bridge.getStaticMethodInfo(m, kCloud, "jnicall_IsSignedIn", "()Z"));
    auto lines = javaLines();
    // Six calls and the bare lookup with getStaticMethodInfo leave one line each, so a lookup is
    // logged even when no call follows. The indexes below follow the order of the calls.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "missing com/orvalune/vantor/DeviceInfo/DeviceInfo.getDeviceAPILevel()I");
    EXPECT_EQ(lines[2], "missing com/orvalune/vantor/DeviceInfo/deviceinfo.HasKeyboard()I");
    EXPECT_EQ(lines[5], "missing org/kernwell/cpp/Achievement/Achievement.Unlock(Ljava/lang/String;)V");
}

// Arguments are checked for count and kind before the handler runs, and its answer is checked
// against the result type afterwards. Either mismatch is logged as a bad call, and a call with a
// result then gives the caller's default.
TEST_F(DesktopBridgeTest, ArgumentsAndAnswersMustFitTheSignature) {
    DesktopJavaBridge bridge;
    std::vector<std::vector<JavaArg>> seen;
    bridge.addHandler(kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V", [&](const std::vector<JavaArg>& a) {
        seen.push_back(a);
        return JavaValue();
    });
    bridge.addHandler(kCloud, "jnicall_GetLastBackupTime", "()J",
                      [](auto&) { return JavaValue(int64_t(1700000000123)); });
    bridge.addHandler(kCloud, "jnicall_IsSignedIn", "()Z",
                      [](auto&) { return JavaValue(int32_t(1)); });  // wrong type
    // An empty JavaValue is a null String here. It counts as a valid answer and is logged as a
    // call that returned null, yet the caller still receives its default.
    bridge.addHandler(kCloud, "label", "(I)Ljava/lang/String;", [](auto& a) {
        return std::get<int32_t>(a[0]) ? JavaValue(std::string("say \"hi\"\n")) : JavaValue();
    });

    const std::vector<uint8_t> blob = {1, 2, 3};
    EXPECT_TRUE(bridge.callStaticVoid(kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V",
                                      {std::string("VantorSaveGame"), blob}));
    // Wrong kinds or counts never reach the handler.
    bridge.callStaticVoid(kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V",
                          {blob, std::string("VantorSaveGame")});
    bridge.callStaticVoid(kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V", {std::string("VantorSaveGame")});
    bridge.callStaticVoid(kCloud, "jnicall_Save", "(Ljava/lang/String;[B)V", {std::string("x"), blob, true});
    // Four saves were tried, but only the first had a String and then a byte array, so the handler
    // ran once.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::get<std::string>(seen[0][0]), "VantorSaveGame");
    EXPECT_EQ(std::get<std::vector<uint8_t>>(seen[0][1]), blob);

    // The value does not fit in 32 bits, so it would come back changed if a long passed through an
    // int on the way.
    EXPECT_EQ(bridge.callStaticLong(kCloud, "jnicall_GetLastBackupTime", "()J", {}, 0), 1700000000123);
    EXPECT_TRUE(bridge.callStaticBool(kCloud, "jnicall_IsSignedIn", "()Z", {}, true));  // bad answer: default
    // Asking with both defaults shows that the int 1 is not converted: as a boolean it would be
    // true, but this call gives false.
    EXPECT_FALSE(bridge.callStaticBool(kCloud, "jnicall_IsSignedIn", "()Z", {}, false));
    EXPECT_EQ(bridge.callStaticString(kCloud, "label", "(I)Ljava/lang/String;", {int32_t(1)}, ""),
              "say \"hi\"\n");
    EXPECT_EQ(bridge.callStaticString(kCloud, "label", "(I)Ljava/lang/String;", {int32_t(0)}, "fallback"),
              "fallback");
    // An int where a long is taken is refused, not converted.
    EXPECT_EQ(bridge.callStaticString(kCloud, "label", "(I)Ljava/lang/String;", {int64_t(1)}, "fallback"),
              "fallback");

    auto lines = javaLines();
    // The log form keeps each call on one line and its kinds apart. A newline in a string is
    // written as \x0a, a byte array appears only as its length, and a long carries an L, which is
    // how the accepted [1] differs from the refused [1L]. Argument positions in the messages count
    // from 1.
    std::vector<std::string> expected = {
        "call org/kernwell/cpp/Cloud/Cloud.jnicall_Save(Ljava/lang/String;[B)V [\"VantorSaveGame\", <3 "
        "bytes>] -> void",
        "bad call org/kernwell/cpp/Cloud/Cloud.jnicall_Save(Ljava/lang/String;[B)V [<3 bytes>, "
        "\"VantorSaveGame\"]: "
        "argument 1 is byte[], the method takes String",
        "bad call org/kernwell/cpp/Cloud/Cloud.jnicall_Save(Ljava/lang/String;[B)V [\"VantorSaveGame\"]: "
        "1 arguments for 2 parameters",
        "bad call org/kernwell/cpp/Cloud/Cloud.jnicall_Save(Ljava/lang/String;[B)V [\"x\", <3 bytes>, true]: "
        "3 arguments for 2 parameters",
        "call org/kernwell/cpp/Cloud/Cloud.jnicall_GetLastBackupTime()J [] -> 1700000000123L",
        "bad call org/kernwell/cpp/Cloud/Cloud.jnicall_IsSignedIn()Z []: the stand-in answered 1",
        "bad call org/kernwell/cpp/Cloud/Cloud.jnicall_IsSignedIn()Z []: the stand-in answered 1",
        "call org/kernwell/cpp/Cloud/Cloud.label(I)Ljava/lang/String; [1] -> \"say \\\"hi\\\"\\x0a\"",
        "call org/kernwell/cpp/Cloud/Cloud.label(I)Ljava/lang/String; [0] -> null",
        "bad call org/kernwell/cpp/Cloud/Cloud.label(I)Ljava/lang/String; [1L]: argument 1 is long, the "
        "method takes int",
    };
    EXPECT_EQ(lines, expected);
}

// Callbacks pass through a queue: deliverNative checks the name and arguments and stores the call,
// and pumpNatives runs what was stored, first in, first out.
TEST_F(DesktopBridgeTest, NativesRunOnTheNextPumpInOrder) {
    DesktopJavaBridge bridge;
    std::vector<std::string> got;
    std::vector<vx::NativeMethod> natives = {
        {"CloudLoginSuccessful", "()V", nullptr,
         [&](auto&) {
             got.push_back("login");
             // A callback caused by a callback waits for the next frame.
             bridge.deliverNative(kCloud, "CloudLoadSuccessful", {std::vector<uint8_t>{9, 9}, int32_t(2)});
         }},
        {"CloudLoadSuccessful", "([BI)V", nullptr,
         [&](auto& a) { got.push_back("load " + std::to_string(std::get<int32_t>(a[1]))); }},
        {"CloudSaveUnsuccessful", "(Ljava/lang/String;)V", nullptr,
         [&](auto& a) { got.push_back("save failed: " + std::get<std::string>(a[0])); }},
    };
    EXPECT_TRUE(bridge.registerNatives(kCloud, natives));
    // The entries registered above also have a null third member, so it is the absent handler that
    // makes this one fail. The failure does not disturb the natives already registered for the
    // class.
    EXPECT_FALSE(bridge.registerNatives(kCloud, {{"CloudNoHandler", "()V", nullptr, nullptr}}));

    EXPECT_TRUE(bridge.deliverNative(kCloud, "CloudSaveUnsuccessful", {std::string("no space")}));
    EXPECT_TRUE(bridge.deliverNative(kCloud, "CloudLoginSuccessful", {}));
    // A callback that cannot be run is refused when it is delivered, not when it is pumped, so the
    // sender learns of it at once and the queue count below stays at two.
    EXPECT_FALSE(bridge.deliverNative(kCloud, "CloudChangePending", {}));               // not registered
    EXPECT_FALSE(bridge.deliverNative(kCloud, "CloudSaveUnsuccessful", {int32_t(3)}));  // wrong argument
    EXPECT_TRUE(got.empty());  // nothing runs inside the call that caused it
    EXPECT_EQ(bridge.pendingNatives(), 2u);

    bridge.pumpNatives();
    // The login handler queued CloudLoadSuccessful during this pump, but "load 2" is not in the
    // list yet. If a pump also ran what is added while it works, a callback that queues itself
    // again would keep it from ending.
    EXPECT_EQ(got, (std::vector<std::string>{"save failed: no space", "login"}));
    bridge.pumpNatives();
    EXPECT_EQ(got.back(), "load 2");
    EXPECT_EQ(bridge.pendingNatives(), 0u);

    auto& j = vx::Journal::get("java");
    EXPECT_TRUE(j.contains("register org/kernwell/cpp/Cloud/Cloud.CloudLoadSuccessful([BI)V"));
    EXPECT_TRUE(j.contains("register org/kernwell/cpp/Cloud/Cloud.CloudNoHandler()V -> failed"));
    EXPECT_TRUE(j.contains("no native org/kernwell/cpp/Cloud/Cloud.CloudChangePending"));
    EXPECT_TRUE(j.contains("native org/kernwell/cpp/Cloud/Cloud.CloudLoadSuccessful([BI)V [<2 bytes>, 2]"));
}

// With no bridge set, current() provides a desktop one. setCurrent takes ownership of the bridge
// it is given, so the test asks for current() again after each change instead of holding on to a
// reference.
TEST_F(DesktopBridgeTest, CurrentIsADesktopBridgeUntilAnotherIsSet) {
    EXPECT_STREQ(JavaBridge::current().name(), "desktop");
    vx::DeviceProfile p;
    p.apiLevel = 33;
    JavaBridge::setCurrent(std::make_unique<DesktopJavaBridge>(p));
    EXPECT_EQ(JavaBridge::current().callStaticInt(kDeviceInfo, "getDeviceAPILevel", "()I", {}, 0), 33);
    // Null brings back a desktop bridge with the default profile. It also stops API level 33 from
    // leaking into later tests in the same process.
    JavaBridge::setCurrent(nullptr);
    EXPECT_EQ(JavaBridge::current().callStaticInt(kDeviceInfo, "getDeviceAPILevel", "()I", {}, 0),
              vx::DeviceProfile{}.apiLevel);
}
