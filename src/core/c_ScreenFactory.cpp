/*
 * Maps screen names to creator functions and builds a screen by calling the one found. Registering
 * a name again replaces its creator, and a null creator is ignored, so a known name always has
 * something to call.
 */
#include "core/c_ScreenFactory.h"

#include <map>

#include "core/ui/c_Menu.h"

namespace {
std::map<std::string, c_ScreenCreator>& registry() {
    // Built on first use, so registration works even from another file's static initialisers,
    // whose order is not fixed.
    static std::map<std::string, c_ScreenCreator> r;
    return r;
}
}  // namespace

void c_ScreenFactory::Register(const std::string& name, c_ScreenCreator creator) {
    if (creator) registry()[name] = creator;
}
void c_ScreenFactory::Unregister(const std::string& name) { registry().erase(name); }
bool c_ScreenFactory::IsKnown(const std::string& name) { return registry().count(name) != 0; }
c_ScreenCreator c_ScreenFactory::Find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}
c_Scene* c_ScreenFactory::Create(const std::string& name, int value, int value2) {
    c_ScreenCreator c = Find(name);
    return c ? c(name.c_str(), value, value2) : nullptr;
}
std::vector<std::string> c_ScreenFactory::Names() {
    std::vector<std::string> out;
    for (auto& [n, c] : registry()) out.push_back(n);
    return out;
}
void c_ScreenFactory::RegisterFramework() { Register("menu", &Make<c_Menu>); }
