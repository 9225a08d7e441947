// The first-in-first-out queue between a network thread and the frame thread. Every operation holds
// the queue's mutex for its whole duration.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

template <class T>
class Queue {
public:
    Queue() = default;
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
    virtual ~Queue() { clear(); }

    void push_back(const T& item) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Items.push_back(item);
        }
        m_Wake.notify_one();
    }

    // Appends unless the queue already holds `limit` elements; false when it was full.
    bool push_back_within(const T& item, size_t limit) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Items.size() >= limit) return false;
            m_Items.push_back(item);
        }
        m_Wake.notify_one();
        return true;
    }

    // The first element, removed; none when the queue is empty.
    std::optional<T> pop_front() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Items.empty()) return std::nullopt;
        std::optional<T> item(std::move(m_Items.front()));
        m_Items.pop_front();
        return item;
    }

    size_t count() const {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Items.size();
    }
    bool empty() const { return count() == 0; }

    // Removes every element, releasing what each one holds.
    void clear() {
        std::deque<T> gone;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            gone.swap(m_Items);
        }
        // Released outside the lock: an element's destructor may take other locks.
    }

    // Waits until the queue holds at least `n` elements or the time runs out; true when it does.
    bool wait_for(size_t n, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Wake.wait_for(lock, timeout, [&] { return m_Items.size() >= n; });
    }

private:
    mutable std::mutex m_Mutex;
    std::deque<T> m_Items;
    std::condition_variable m_Wake;
};
