#include "base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace vx {

namespace {
// A count for leak checks, not a synchronisation. Engine objects are made and destroyed on the frame
// thread, and a locked increment on each of them costs as much as the rest of making a small one:
// plain atomic loads and stores keep the count exact there and its reads defined anywhere.
std::atomic<int64_t> g_live{0};
void countLive(int64_t change) {
    g_live.store(g_live.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}
}  // namespace

Ref::Ref() { countLive(1); }

Ref::~Ref() {
    countLive(-1);
    if (m_pooled) AutoreleasePool::instance().forget(this);
}

int64_t Ref::liveCount() { return g_live.load(std::memory_order_relaxed); }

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
