// The front end's screens over the title scene: a boot scene whose cloud decision is made, one
// screen's layout written first, and a fresh open of that screen.
#pragma once

#include "FrameworkFixture.h"

namespace fe {

class Fixture : public fw::Fixture {
protected:
    // The screen's name and its layout text.
    Fixture(const char* screen, std::string layout) : m_screen(screen), m_layout(std::move(layout)) {}

    void SetUp() override {
        fw::Fixture::SetUp();
        writeAsset(std::string("tolm_scenes/") + m_screen + ".data", m_layout);
        makeManager();
        m_boot = new Vantor();
        m_boot->m_CloudStatus = 1;
        g_Vantor = m_boot;
        m_manager->SwitchTo("introscreen");
        settle();
        m_manager->RemoveAllMenus();
        step();
    }
    void TearDown() override {
        g_Vantor = nullptr;
        fw::Fixture::TearDown();
        m_boot->release();
    }
    // Opens the screen alone, built from the save as it stands now.
    template <class T>
    T* open() {
        m_manager->RemoveAllMenus();
        step();
        m_manager->PushMenu(m_screen, 0, 0, false, nullptr);
        step();
        return dynamic_cast<T*>(m_manager->Find(m_screen));
    }

    const char* m_screen;
    std::string m_layout;
    Vantor* m_boot = nullptr;
};

}  // namespace fe
