/*
 * Builds a menu on top of the screen base and supplies the defaults its screens inherit. create
 * constructs first and calls init afterwards, so the virtual calls inside init, LoadPage among
 * them, reach the overrides of a derived menu. Widgets are looked up by name at each use, so a
 * layout may leave out the progress label or the spinner parts.
 */
#include "core/ui/c_Menu.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/c_FrameworkLinks.h"

namespace {
const char* const kSpinner[] = {"spinningwheel", "spinningbackground", "menutransparentspinning"};
}

c_Menu* c_Menu::create(const char* name, int value, int value2) {
    auto* m = new (std::nothrow) c_Menu(name);
    if (!m) return nullptr;
    // The menu is not yet in the autorelease pool here, so a failed init can delete it directly.
    if (!m->init(value, value2)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

c_Menu::c_Menu(const char* name) : c_Interface(name) {
    // A press under way when the menu opens ends here.
    if (g_Input) g_Input->ForceTouchEnd();
    m_SelectedItem = 1;
}

c_Menu::~c_Menu() = default;

bool c_Menu::init(int value, int value2) {
    // Must come first: it builds the widgets that the calls below look up.
    c_Interface::init(value, value2);
    LoadPage(0);
    DisplaySpinningWheel(false);
    if (c_InterfaceLabel* progress = FindLabel("menu_progress")) {
        // Held within 0..100 before formatting, so 103.2 shows as 100.0%.
        const double percent = std::clamp(c_FrameworkLinks::current().ProgressPercent(), 0.0, 100.0);
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s:%.1f%%", g_Localization ? g_Localization->GetString("Progress") : " ",
                      percent);
        progress->setString(buf);
    }
    return true;
}

void c_Menu::update(float dt) { c_Interface::update(dt); }

void c_Menu::MenuItemClick(int) {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}

void c_Menu::MenuItemInfo(int) {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}

void c_Menu::SetActive(bool active) { m_Active = active; }
void c_Menu::LoadPage(int page) { m_Page = page; }
void c_Menu::SkipIntro() {}
void c_Menu::SkipText() {}
bool c_Menu::IsCompleted() { return true; }
void c_Menu::ScrollUp() {}
void c_Menu::ScrollDown() {}
void c_Menu::MoveDown() {}
void c_Menu::MoveUp() {}
// Goes through the virtual MenuItemClick, so an override also handles this selection.
void c_Menu::SelectItem() { MenuItemClick(m_SelectedItem); }

void c_Menu::DisplaySpinningWheel(bool on) {
    for (const char* n : kSpinner)
        if (c_Sprite* b = FindButton(n)) b->setVisible(on);
}

// Judged by the wheel alone; a layout without it reports false even when the other spinner parts
// are visible.
bool c_Menu::IsSpinningWheelOn() const {
    c_Sprite* wheel = FindButton("spinningwheel");
    return wheel && wheel->isVisible();
}
