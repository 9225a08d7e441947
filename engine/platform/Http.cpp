#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "base/Log.h"

namespace vx {

namespace {

std::once_flag g_curlInit;
bool g_curlReady = false;

size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

int checkAbort(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

std::atomic<size_t> g_abandonedWorkers{0};

}  // namespace

struct HttpClient::Impl {
    Options options;
    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker: a request or the stop
    std::condition_variable idle;  // flush(): the queue ran empty
    std::condition_variable finished;  // shutdown(): the worker left its loop
    std::deque<std::string> queue;
    std::string current;  // the request being sent
    bool inFlight = false;
    bool shutDown = false;
    bool workerDone = false;
    // Set by a shutdown that stopped waiting: from then on the worker writes nothing, since it may
    // still be running while the process exits.
    bool abandoned = false;
    size_t dropped = 0;
    std::atomic<bool> stopping{false};
    std::thread worker;
    // Taken at construction, so that the journals outlive the process-wide client at exit.
    Journal* journal = &Journal::get("http");

    void run();
    void send(CURL* easy, const std::string& url);
    // Journals a request's outcome, unless the worker was abandoned.
    void finish(const std::string& line);
    static int lookupStarts(void* resolver, void* reserved, void* impl);
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(const Options& options) : m_impl(std::make_shared<Impl>()) {
    m_impl->options = options;
    std::call_once(g_curlInit, [] {
        g_curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!g_curlReady) logAt(LogLevel::Error, "http: the transfer library failed to start");
    });
}

HttpClient::~HttpClient() { shutdown(); }

bool HttpClient::get(const std::string& url) {
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.shutDown) {
        ++d.dropped;
        d.journal->add("dropped " + url + " (shut down)");
        return false;
    }
    if (d.queue.size() >= d.options.queueLimit) {
        ++d.dropped;
        d.journal->add("dropped " + url + " (queue full)");
        return false;
    }
    d.queue.push_back(url);
    d.journal->add("GET " + url);
    // The worker holds the state too, so that one left behind by shutdown() never outlives it.
    if (!d.worker.joinable()) d.worker = std::thread([impl = m_impl] { impl->run(); });
    d.wake.notify_one();
    return true;
}

bool HttpClient::flush(double timeoutSeconds) {
    Impl& d = *m_impl;
    std::unique_lock<std::mutex> lock(d.mutex);
    auto limit = std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0);
    return d.idle.wait_for(lock, limit, [&] { return d.queue.empty() && !d.inFlight; });
}

void HttpClient::shutdown() {
    Impl& d = *m_impl;
    std::thread worker;
    std::deque<std::string> left;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.shutDown) return;
        d.shutDown = true;
        d.stopping = true;
        left.swap(d.queue);
        d.dropped += left.size();
        worker = std::move(d.worker);
        d.wake.notify_all();
    }
    for (auto& url : left) d.journal->add("dropped " + url + " (shut down)");
    if (worker.joinable()) {
        // A transfer sees the stop within a few milliseconds; a lookup in a resolver that gets no
        // answer does not, and would hold the exit for its whole timeout.
        const auto wait = std::chrono::duration<double>(std::max(d.options.shutdownWaitSeconds, 0.0));
        std::unique_lock<std::mutex> lock(d.mutex);
        if (d.finished.wait_for(lock, wait, [&] { return d.workerDone; })) {
            lock.unlock();
            worker.join();
        } else {
            d.abandoned = true;
            ++g_abandonedWorkers;
            char why[64];
            std::snprintf(why, sizeof why, " (still under way %.1f s after shutdown)", wait.count());
            d.journal->add("abandoned " + (d.inFlight ? d.current : std::string("the worker")) + why);
            d.inFlight = false;
            lock.unlock();
            worker.detach();
        }
    }
    d.idle.notify_all();
}

size_t HttpClient::abandonedWorkers() { return g_abandonedWorkers.load(); }

size_t HttpClient::droppedCount() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->dropped;
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->queue.size() + (m_impl->inFlight ? 1 : 0);
}

void HttpClient::Impl::run() {
    CURL* easy = g_curlReady ? curl_easy_init() : nullptr;
    for (;;) {
        std::string url;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping.load() || !queue.empty(); });
            if (stopping) break;
            url = std::move(queue.front());
            queue.pop_front();
            current = url;
            inFlight = true;
        }
        if (easy)
            send(easy, url);
        else
            finish("error the transfer library is not available " + url);
        {
            std::lock_guard<std::mutex> lock(mutex);
            inFlight = false;
            if (queue.empty()) idle.notify_all();
        }
    }
    if (easy) curl_easy_cleanup(easy);
    std::lock_guard<std::mutex> lock(mutex);
    workerDone = true;
    finished.notify_all();
    if (abandoned) --g_abandonedWorkers;
}

void HttpClient::Impl::finish(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!abandoned) journal->add(line);
}

int HttpClient::Impl::lookupStarts(void*, void*, void* impl) {
    auto* d = static_cast<Impl*>(impl);
    if (d->options.beforeLookup) d->options.beforeLookup();
    return d->stopping.load() ? 1 : 0;  // no new lookup once stopping
}

void HttpClient::Impl::send(CURL* easy, const std::string& url) {
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // A URL built from game data must not reach files or other services, not even by a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &stopping);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_FUNCTION, &Impl::lookupStarts);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_DATA, this);
    // An aborted transfer returns at once instead of waiting for its name lookup to end; the
    // lookup's thread finishes on its own.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);

    CURLcode rc = curl_easy_perform(easy);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        finish(std::to_string(status) + " " + url);
    } else {
        const char* why = errorText[0] ? errorText : curl_easy_strerror(rc);
        finish(std::string("error ") + why + " " + url);
    }
}

}  // namespace vx
