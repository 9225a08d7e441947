/*
 * Keeps one c_Resource per sound name in a map that owns them, and separately answers whether an
 * image name can be found among the loaded sprite frames. Pointers handed out are borrowed and end
 * with the registry.
 */
#include "core/c_Resources.h"

#include <string>

#include "core/c_Resource.h"
#include "render/SpriteFrameCache.h"

c_Resources* g_Resources = nullptr;

c_Resources::c_Resources() = default;

c_Resources::~c_Resources() {
    for (auto& r : m_Resources) delete r.second;
    m_Resources.clear();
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

bool c_Resources::IsImageExist(const char* name) {
    if (!name) return false;
    const std::string n = name;
    const bool layer = (n.rfind("f_", 0) == 0 || n.rfind("m_", 0) == 0);
    // Only the first probe depends on the prefix: "tree" starts with "tree.png", while "f_arm"
    // starts with "f_arm_bottom_001.png" and its plain "f_arm.png" is not tried.
    const std::string probes[] = {layer ? n + "_bottom_001.png" : n + ".png", n + "_001.png", n + "_bottom.png",
                                  n + "_bottom_001.png"};
    auto& cache = vx::SpriteFrameCache::instance();
    for (const auto& p : probes)
        if (cache.getSpriteFrameByName(p)) return true;
    return false;
}
