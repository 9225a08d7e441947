// The boot scene's online part on its own: a save, the boot object with the device online, and
// helpers that run the network upkeep and the delivery the way the boot scene's frames do.
#pragma once

#include "LoopbackServer.h"
#include "app/GameNetworkListener.h"
#include "online/OnlineSettings.h"
#include "unit/framework/FrameworkFixture.h"

namespace nettest {

class OnlineBoot : public fw::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        g_UserData = new c_UserData();
        g_UserData->Init();
        m_boot = new Vantor();
        g_Vantor = m_boot;
        m_boot->m_InternetConnected = true;
    }
    void TearDown() override {
        // The boot scene deletes the save data and the clients.
        m_boot->release();
        g_UserData = nullptr;
        Fixture::TearDown();
    }

    void loginServerAt(uint16_t port) {
        g_OnlineSettings.m_LoginPort = port;
        g_OnlineSettings.m_LoginHost = "127.0.0.1";
    }

    // One frame's worth of network work: the upkeep (with dt upkeep seconds) and the delivery.
    void pump(float dt = 0.001f) {
        m_boot->NetworkUpkeep(dt);
        g_GameNetwork->Update(0);
        g_MainNetwork->Update(0);
    }
    template <class Done>
    bool until(Done done, int milliseconds = 2000) {
        return eventually(done, [&] { pump(); }, milliseconds);
    }
    // Logged in at the game server, no step under way.
    bool online() {
        return until([&] {
            return Vantor::GameReady() && !m_boot->m_GameLoginSent && m_boot->m_LoginState == 4 &&
                   m_boot->m_ConnectionTimer == 0;
        });
    }
    size_t saves() { return vx::Journal::get("save").count("saved"); }

    Vantor* m_boot = nullptr;
};

}  // namespace nettest
