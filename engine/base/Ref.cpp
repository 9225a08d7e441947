#include "base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace vx {

namespace {
std::atomic<int64_t> g_live{0};
}

Ref::Ref() { ++g_live; }

Ref::~Ref() {
    --g_live;
    if (m_pooled) AutoreleasePool::instance().forget(this);
}

int64_t Ref::liveCount() { return g_live.load(); }

void Ref::release() {
    assert(m_refCount > 0);
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* r) {
    ++r->m_pooled;
    m_objects.push_back(r);
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(m_objects.begin(), m_objects.end(), r) != m_objects.end();
}

void AutoreleasePool::forget(Ref* r) {
    // Null the entries instead of erasing so a drain in progress keeps its positions. The batch being
    // drained is searched too: releasing one object can delete another that waits later in it.
    for (auto& p : m_objects)
        if (p == r) p = nullptr;
    for (auto& p : m_batch)
        if (p == r) p = nullptr;
    r->m_pooled = 0;
}

void AutoreleasePool::drain() {
    if (m_draining) return;
    m_draining = true;
    m_batch.swap(m_objects);
    for (size_t i = 0; i < m_batch.size(); ++i) {
        Ref* r = m_batch[i];
        if (!r) continue;
        m_batch[i] = nullptr;
        --r->m_pooled;
        r->release();
    }
    m_batch.clear();
    m_draining = false;
}

}  // namespace vx
