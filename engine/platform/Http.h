// Fire-and-forget HTTP GET requests (the game's statistics), sent by one worker thread.
//
// get() queues the request and returns at once; nobody waits for or reads the answer. The queue is
// bounded: when it is full the new request is dropped, counted and journalled, so a burst of reports
// can never grow memory or stall the frame. Only http and https are spoken, redirects included.
// The "http" journal gets "GET <url>" when a request is queued, then "<status> <url>" or
// "error <reason> <url>" when it is done, "dropped <url> (<why>)" for a request that was not sent, and
// "abandoned <url> (<why>)" for one still under way when shutdown stopped waiting for it.
// Thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vx {

class HttpClient {
public:
    struct Options {
        size_t queueLimit = 64;  // requests waiting, besides the one being sent
        long connectTimeoutSeconds = 5;
        long totalTimeoutSeconds = 10;
        // How long shutdown() waits for a request under way to stop. One stuck where it cannot be
        // interrupted (a name lookup in the system resolver) is abandoned to its thread after this.
        double shutdownWaitSeconds = 1.0;
        // Called on the worker before each name lookup starts (tests stand a slow resolver in here).
        std::function<void()> beforeLookup;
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
    // are dropped. Later requests are dropped too. Returns within about shutdownWaitSeconds, leaving
    // a worker that has not stopped by then to finish on its own, silently. Safe to call more than
    // once.
    void shutdown();

    size_t droppedCount() const;
    size_t pendingCount() const;  // queued plus the one being sent
    // Workers left behind by shutdown() that are still running, over every client of the process.
    static size_t abandonedWorkers();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;  // shared with the worker, which may outlive the client
};

}  // namespace vx
