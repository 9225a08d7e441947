#include "core/ui/c_Menu.h"

#include <new>

c_Menu* c_Menu::create(const char* name, int value, int value2) {
    auto* m = new (std::nothrow) c_Menu(name);
    if (!m) return nullptr;
    if (!m->init(value, value2)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}
c_Menu::c_Menu(const char* name) : c_Interface(name) {}
c_Menu::~c_Menu() = default;
void c_Menu::update(float dt) { c_Interface::update(dt); }
void c_Menu::MenuItemClick(int) {}
void c_Menu::MenuItemInfo(int) {}
void c_Menu::SetActive(bool active) { m_Active = active; }
bool c_Menu::init(int value, int value2) { return c_Interface::init(value, value2); }
void c_Menu::LoadPage(int page) { m_Page = page; }
void c_Menu::SkipIntro() {}
void c_Menu::SkipText() {}
bool c_Menu::IsCompleted() { return true; }
void c_Menu::ScrollUp() {}
void c_Menu::ScrollDown() {}
void c_Menu::MoveDown() {}
void c_Menu::MoveUp() {}
void c_Menu::SelectItem() { MenuItemClick(m_SelectedItem); }
void c_Menu::DisplaySpinningWheel(bool) {}
bool c_Menu::IsSpinningWheelOn() const { return false; }
