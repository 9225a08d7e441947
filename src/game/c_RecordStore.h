// Records of one kind made in blocks of many: a catalogue of thousands of records of one kind (the
// spawn points) costs one allocation per block instead of one per record, and is freed at once.
// A record keeps its place until Clear, which destroys every record in the order they were made.
// The store owns only what it made (Holds): a list may mix its records with records made apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <utility>
#include <vector>

template <class T>
class c_RecordStore {
public:
    c_RecordStore() = default;
    ~c_RecordStore() { Clear(); }
    c_RecordStore(const c_RecordStore&) = delete;
    c_RecordStore& operator=(const c_RecordStore&) = delete;

    // A new record built from the arguments.
    template <class... Args>
    T* Make(Args&&... args) {
        if (m_Blocks.empty() || m_Blocks.back().used == m_Blocks.back().capacity) grow();
        s_Block& block = m_Blocks.back();
        T* record = new (block.records + block.used) T(std::forward<Args>(args)...);
        ++block.used;
        return record;
    }

    // Whether the record is one the store made and has not destroyed yet.
    bool Holds(const T* record) const {
        const std::less<const T*> before;
        for (const s_Block& block : m_Blocks)
            if (!before(record, block.records) && before(record, block.records + block.used)) return true;
        return false;
    }

    size_t size() const {
        size_t n = 0;
        for (const s_Block& block : m_Blocks) n += block.used;
        return n;
    }

    void Clear() {
        for (s_Block& block : m_Blocks) {
            for (size_t i = 0; i < block.used; ++i) block.records[i].~T();
            ::operator delete(static_cast<void*>(block.records));
        }
        m_Blocks.clear();
    }

private:
    // Blocks double from a few dozen records (a test's catalogue) to a few thousand (a world's).
    static constexpr size_t kFirstBlock = 64;
    static constexpr size_t kLargestBlock = 4096;

    struct s_Block {
        T* records;
        size_t used;
        size_t capacity;
    };

    void grow() {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "records are placed in plainly allocated blocks");
        const size_t capacity =
            m_Blocks.empty() ? kFirstBlock : std::min(m_Blocks.back().capacity * 2, kLargestBlock);
        m_Blocks.reserve(m_Blocks.size() + 1);
        m_Blocks.push_back({static_cast<T*>(::operator new(capacity * sizeof(T))), 0, capacity});
    }

    std::vector<s_Block> m_Blocks;
};
