// Intrusive reference counting.
//
// An object starts with one reference, held by whoever called `new`. `retain` adds one, `release`
// drops one and deletes the object at zero. `autorelease` hands the first reference to the pool,
// which releases it when the frame ends (the director drains it once per frame).
//
// Game code may also own an object with plain new/delete: deleting an object that still sits in the
// pool takes it out of the pool first, so the later drain does not touch freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vx {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++m_refCount; }
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const { return m_refCount; }
    // Times this object is waiting in the pool (normally 0 or 1).
    uint32_t pendingAutoreleases() const { return m_pooled; }

    // Objects alive in the whole process (a leak check for tests), counted on the frame thread.
    static int64_t liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    friend class AutoreleasePool;
    uint32_t m_refCount = 1;
    uint32_t m_pooled = 0;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* r);
    // Releases everything added so far; objects autoreleased while draining go in the next round.
    void drain();
    size_t size() const { return m_objects.size(); }
    bool contains(const Ref* r) const;

private:
    friend class Ref;
    void forget(Ref* r);
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_batch;
    bool m_draining = false;
};

// A retaining smart pointer for engine code that keeps refs in containers.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) { if (m_p) m_p->retain(); }  // NOLINT(google-explicit-constructor)
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~RefPtr() { if (m_p) m_p->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(m_p, o.m_p); return *this; }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefPtr& o) const { return m_p == o.m_p; }
    bool operator==(const T* p) const { return m_p == p; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* m_p = nullptr;
};

// new + autorelease, the usual way to make an engine object that a parent will retain.
template <class T, class... A>
T* makeAuto(A&&... args) {
    T* p = new (std::nothrow) T(std::forward<A>(args)...);
    if (p) p->autorelease();
    return p;
}

}  // namespace vx
