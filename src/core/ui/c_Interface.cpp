#include "core/ui/c_Interface.h"

c_InterfaceTouch* c_Interface::m_LastTouchItem = nullptr;

c_Interface::c_Interface(const char* name) : c_Scene(name) { m_LastTouchItem = nullptr; }
c_Interface::~c_Interface() = default;
void c_Interface::update(float dt) { c_Scene::update(dt); }
bool c_Interface::init(int, int) { return true; }
void c_Interface::LoadPage(int) {}
void c_Interface::ShowChestItems() {}
void c_Interface::TextInputEnded(c_InterfaceLabel*) {}
bool c_Interface::BuildFromText(char*) { return true; }
void c_Interface::BuildFromRoot(rapidxml::xml_node<>*) {}
c_Sprite* c_Interface::FindButton(const char*) const { return nullptr; }
c_InterfaceTouch* c_Interface::FindTouch(const char*) const { return nullptr; }
c_InterfaceLabel* c_Interface::FindLabel(const char*) const { return nullptr; }
c_ClippingNode* c_Interface::FindClipping(const char*) const { return nullptr; }
void c_Interface::CreateButton(const char*, const char*, const char*, const char*, int, int, int, int, int, int,
                               const char*, const char*, int, bool, bool, bool, bool) {}
void c_Interface::CreateLabel(const char*, const char*, const char*, const char*, int, int, int, int, int, int,
                              int, int, int, int, bool) {}
void c_Interface::CreateClipper(const char*, c_Sprite*, int, int, int, int, int, int) {}
void c_Interface::RemoveButton(const char*) {}
void c_Interface::RemoveLabel(const char*) {}
void c_Interface::SetExplanation(const char*, int, int, bool, bool) {}
void c_Interface::SetAnimation(bool, bool, bool) {}
void c_Interface::HideInterface() { setVisible(false); }
void c_Interface::ShowInterface() { setVisible(true); }
bool c_Interface::IsCompactLayout() { return false; }
void c_Interface::createFromElement(rapidxml::xml_node<>*, bool) {}
void c_Interface::hideExplanation() {}
