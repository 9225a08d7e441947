// Records by id, kept in one array sorted by id: the map operations the catalogues use (find,
// count, at, [], emplace, iteration in id order) without a tree node per record. The catalogue
// files list their records in ascending ids, so filling one appends at the end; an id out of order
// is inserted in its place. Iterators and element pointers hold until the next insertion.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class c_IdMap {
public:
    using value_type = std::pair<int, T*>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using reverse_iterator = typename std::vector<value_type>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<value_type>::const_reverse_iterator;

    iterator begin() { return m_Items.begin(); }
    iterator end() { return m_Items.end(); }
    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }
    reverse_iterator rbegin() { return m_Items.rbegin(); }
    reverse_iterator rend() { return m_Items.rend(); }
    const_reverse_iterator rbegin() const { return m_Items.rbegin(); }
    const_reverse_iterator rend() const { return m_Items.rend(); }

    size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    void clear() { m_Items.clear(); }
    void reserve(size_t n) { m_Items.reserve(n); }

    iterator find(int id) {
        auto it = lowerBound(id);
        return it != m_Items.end() && it->first == id ? it : m_Items.end();
    }
    const_iterator find(int id) const { return const_cast<c_IdMap*>(this)->find(id); }
    size_t count(int id) const { return find(id) != end() ? 1 : 0; }

    T* const& at(int id) const {
        auto it = find(id);
        if (it == end()) throw std::out_of_range("c_IdMap::at: no record of that id");
        return it->second;
    }
    T*& at(int id) {
        auto it = find(id);
        if (it == end()) throw std::out_of_range("c_IdMap::at: no record of that id");
        return it->second;
    }
    T*& operator[](int id) { return try_emplace(id, nullptr).first->second; }

    // Adds (id, record) unless the id has one; the iterator is the id's entry either way.
    std::pair<iterator, bool> try_emplace(int id, T* record) {
        if (m_Items.empty() || m_Items.back().first < id) {
            m_Items.emplace_back(id, record);
            return {m_Items.end() - 1, true};
        }
        auto it = lowerBound(id);
        if (it != m_Items.end() && it->first == id) return {it, false};
        return {m_Items.emplace(it, id, record), true};
    }
    std::pair<iterator, bool> emplace(int id, T* record) { return try_emplace(id, record); }

    iterator erase(iterator it) { return m_Items.erase(it); }
    size_t erase(int id) {
        auto it = find(id);
        if (it == end()) return 0;
        m_Items.erase(it);
        return 1;
    }

private:
    iterator lowerBound(int id) {
        return std::lower_bound(m_Items.begin(), m_Items.end(), id,
                                [](const value_type& item, int key) { return item.first < key; });
    }

    std::vector<value_type> m_Items;
};
