#include "core/c_Resources.h"

#include "core/c_Resource.h"

c_Resources* g_Resources = nullptr;

c_Resources::c_Resources() = default;
c_Resources::~c_Resources() {
    for (auto& r : m_Resources) delete r.second;
}
c_Resource* c_Resources::LoadResource(const char* name, const char* path, bool noCache) {
    if (!name) return nullptr;
    auto it = m_Resources.find(name);
    if (it != m_Resources.end()) return it->second;
    auto* r = new c_Resource(name, path, noCache);
    m_Resources.emplace(name, r);
    return r;
}
c_Resource* c_Resources::FindResourceByName(const char* name) const {
    if (!name) return nullptr;
    auto it = m_Resources.find(name);
    return it == m_Resources.end() ? nullptr : it->second;
}
bool c_Resources::IsImageExist(const char*) { return false; }
