// The game's calls to the application's Java side on the desktop bridge: the device profile's
// answers reach the boot scene, and a Java side that lacks the methods gives every default.
#include "FrameworkFixture.h"
#include "core/DeviceInfo.h"

namespace {

// A Java side that has none of the application's classes.
class NoJavaSide : public vx::JavaBridge {
public:
    const char* name() const override { return "none"; }
    bool getStaticMethodInfo(vx::JavaMethod&, const std::string& cls, const std::string& n,
                             const std::string& sig) override {
        journal("missing " + qualified(cls, n, sig));
        return false;
    }
    vx::JavaValue callStatic(const vx::JavaMethod&, const std::vector<vx::JavaArg>&) override { return {}; }
    bool registerNatives(const std::string&, const std::vector<vx::NativeMethod>&) override { return false; }
};

class JavaSide : public fw::Fixture {
protected:
    vx::DeviceProfile profile() const override {
        vx::DeviceProfile p;
        p.keyboard = false;
        p.apiLevel = 27;
        p.connectivity = false;
        return p;
    }
};

TEST_F(JavaSide, TheProfileAnswersReachTheCallers) {
    EXPECT_EQ(DeviceInfo::GetDeviceAPILevel(), 27);
    EXPECT_FALSE(DeviceInfo::HasKeyboard());
    bool found = false;
    EXPECT_FALSE(DeviceInfo::IsConnectedToInternet(&found));
    EXPECT_TRUE(found);
    Vantor* boot = Vantor::createScene();
    ASSERT_NE(boot, nullptr);
    vx::RefPtr<Vantor> keep(boot);
    EXPECT_FALSE(boot->m_HasKeyboard);
    EXPECT_FALSE(boot->m_InternetConnected);
    vx::Director::getInstance()->runWithScene(boot);
}

TEST_F(JavaSide, AMissingJavaSideGivesEveryDefault) {
    vx::JavaBridge::setCurrent(std::make_unique<NoJavaSide>());
    EXPECT_EQ(DeviceInfo::GetDeviceAPILevel(), -1);
    EXPECT_FALSE(DeviceInfo::HasKeyboard());
    DeviceInfo::InitSDKs();
    DeviceInfo::PressBack();
    bool found = true;
    EXPECT_FALSE(DeviceInfo::IsConnectedToInternet(&found));
    EXPECT_FALSE(found);
    EXPECT_EQ(DeviceInfo::GetTotalRam(), -1);

    // The boot scene starts all the same: no keyboard, offline, and "is connected" is not logged.
    Vantor* boot = Vantor::createScene();
    ASSERT_NE(boot, nullptr);
    vx::Director::getInstance()->runWithScene(boot);
    EXPECT_FALSE(boot->m_HasKeyboard);
    EXPECT_FALSE(boot->m_InternetConnected);
    for (int i = 0; i < 181; ++i) vx::Director::getInstance()->mainLoop(fw::kFrame);
    EXPECT_EQ(boot->m_LoadingStep, -1);
    EXPECT_TRUE(vx::Journal::get("java").contains("missing com/orvalune/vantor/DeviceInfo/deviceinfo.InitSDKs()V"));
}

}  // namespace
