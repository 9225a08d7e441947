// Fire-and-forget HTTP GET requests (the game's statistics), sent by one worker thread.
//
// get() queues the request and returns at once; nobody waits for or reads the answer. The queue is
// bounded: when it is full the new request is dropped, counted and journalled, so a burst of reports
// can never grow memory or stall the frame. Only http and https are spoken, redirects included.
// The "http" journal gets "GET <url>" when a request is queued, then "<status> <url>" or
// "error <reason> <url>" when it is done, and "dropped <url> (<why>)" for a request that was not sent.
// Thread-safe.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vx {

class HttpClient {
public:
    struct Options {
        size_t queueLimit = 64;  // requests waiting, besides the one being sent
        long connectTimeoutSeconds = 5;
        long totalTimeoutSeconds = 10;
    };

    // The client of the process, stopped at exit.
    static HttpClient& instance();

    HttpClient();
    explicit HttpClient(const Options& options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a GET of `url`. False when it was dropped (queue full, or the client was shut down).
    bool get(const std::string& url);
    // Waits until every queued request is done. False when the time ran out first.
    bool flush(double timeoutSeconds);
    // Stops the worker without waiting for answers: a transfer under way is aborted, queued requests
    // are dropped. Later requests are dropped too. Safe to call more than once.
    void shutdown();

    size_t droppedCount() const;
    size_t pendingCount() const;  // queued plus the one being sent

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vx
