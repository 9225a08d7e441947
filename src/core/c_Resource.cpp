#include "core/c_Resource.h"

c_Resource::c_Resource(const char* name, const char* path, bool noCache)
    : m_Name(name ? name : ""), m_Path(path ? path : ""), m_KeepCached(!noCache) {}
c_Resource::~c_Resource() = default;
void c_Resource::SetMustBeCached() { m_KeepCached = true; }
void c_Resource::Uncache() { m_KeepCached = false; }
