// The network: the start-up connectivity probe, and HTTP transfers run together on one worker
// thread (the HTTP library's multi interface), whose replies come back on the main thread.
// Everything from outside is bounded: time, size, protocol.
#include "platform/core/services.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#ifndef HOISTLING_VERSION
// Used when the build defines no version; the user agent then reads Hoistling/dev.
#define HOISTLING_VERSION "dev"
#endif

namespace hl {

namespace {

using Clock = std::chrono::steady_clock;

// getaddrinfo cannot be given a time-out, so a name lookup runs on its own thread and is abandoned
// when the time is up.
struct Lookup {
    // Shared by the waiting caller and the lookup thread through a shared_ptr, so whichever lets
    // go last destroys it. That keeps the mutex and the result alive for a thread whose caller has
    // stopped waiting.
    std::mutex m;
    std::condition_variable cv;
    // Kept apart from result, because a lookup that failed is done too and leaves result null.
    bool done = false;
    addrinfo* result = nullptr;
    // Frees the list of a lookup that answered after the caller had given up.
    ~Lookup() {
        if (result) freeaddrinfo(result);
    }
};

// Returns an address list the caller must free with freeaddrinfo, or null on failure or time-out.
// A host that is already a numeric address is settled by the first call, which needs no name
// server and so no thread.
addrinfo* resolve(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    std::string service = std::to_string(port);
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &res) == 0) return res;
    auto lookup = std::make_shared<Lookup>();
    // Everything is captured by value, since this thread may outlive the call and its arguments.
    std::thread([lookup, host, service] {
        addrinfo h{};
        h.ai_family = AF_UNSPEC;
        h.ai_socktype = SOCK_STREAM;
        h.ai_flags = AI_NUMERICSERV;
        addrinfo* r = nullptr;
        if (getaddrinfo(host.c_str(), service.c_str(), &h, &r) != 0) r = nullptr;
        std::lock_guard<std::mutex> g(lookup->m);
        lookup->result = r;
        lookup->done = true;
        lookup->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> g(lookup->m);
    if (!lookup->cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return lookup->done; }))
        return nullptr;
    // The list now belongs to the caller; clearing the field keeps ~Lookup from freeing it a
    // second time.
    res = lookup->result;
    lookup->result = nullptr;
    return res;
}

// True when a TCP connection to this address is made before the deadline. The socket is closed
// either way, as only reachability is asked for.
bool connectOne(const addrinfo* a, Clock::time_point deadline) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) return false;
    bool ok = false;
    int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (r == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        for (;;) {
            // Worked out afresh on each round, so a signal that interrupts poll does not restart
            // the full wait. A negative time-out would make poll wait without end, hence the check
            // for 0 or less first.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd, POLLOUT, 0};
            int n = ::poll(&p, 1, static_cast<int>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                // A refused connection makes the socket writable as well, so only SO_ERROR tells
                // success from failure.
                int err = 0;
                socklen_t len = sizeof err;
                ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
            break;
        }
    }
    ::close(fd);
    return ok;
}

// The HTTP library, loaded for the first transfer: a run that never goes online never maps it, nor
// the TLS, Kerberos and directory libraries it brings, some 8 MB resident.
struct CurlApi {
    // Each pointer has the type of the library function it is bound to in curl(). They are all set
    // or all null, so testing one of them tells whether the library can be used.
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAdd)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemove)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMcode (*multiWakeup)(CURLM*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    std::string error; // why there is none
};

const CurlApi& curl() {
    // Runs once, on first use, and the outcome is kept for the rest of the run: after a failed
    // load, later transfers get the same error without another try.
    static const CurlApi api = [] {
        CurlApi c;
        void* lib = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) {
            const char* why = dlerror();
            c.error = std::string("can't load the HTTP library: ") + (why ? why : "libcurl.so.4 not found");
            return c;
        }
        bool all = true;
        auto bind = [&](auto& fn, const char* name) {
            // decltype of a reference parameter is itself a reference, which must be stripped to
            // name the pointer type for the cast.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn;
        };
        bind(c.globalInit, "curl_global_init");
        bind(c.easyInit, "curl_easy_init");
        bind(c.easySetopt, "curl_easy_setopt");
        bind(c.easyPerform, "curl_easy_perform");
        bind(c.easyGetinfo, "curl_easy_getinfo");
        bind(c.easyCleanup, "curl_easy_cleanup");
        bind(c.easyStrerror, "curl_easy_strerror");
        bind(c.multiInit, "curl_multi_init");
        bind(c.multiAdd, "curl_multi_add_handle");
        bind(c.multiRemove, "curl_multi_remove_handle");
        bind(c.multiPerform, "curl_multi_perform");
        bind(c.multiPoll, "curl_multi_poll");
        bind(c.multiWakeup, "curl_multi_wakeup");
        bind(c.multiInfoRead, "curl_multi_info_read");
        bind(c.multiCleanup, "curl_multi_cleanup");
        // A fresh CurlApi drops the pointers that were found, so a half-bound library looks the
        // same to startMulti as one that did not load.
        if (!all) return CurlApi{.error = "the HTTP library lacks a function the game needs"};
        if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return CurlApi{.error = "the HTTP library could not start"};
        return c;
    }();
    return api;
}

// What the worker needs to know of one request. The cancelled flag is shared with the main
// thread's Pending entry, which cancel() erases while the worker may still be reading the flag.
struct Job {
    RequestId id = 0;
    std::string url, dest;
    bool download = false;
    std::shared_ptr<std::atomic<bool>> cancelled;
};

struct Finished {
    RequestId id = 0;
    std::string url;
    HttpReply reply;
};

// What the library's callbacks work on: either body or file receives the data, never both, and cap
// and got count bytes. The two flags are only borrowed, one from the Job, the other from the
// network object.
struct Transfer {
    std::string* body = nullptr;
    std::FILE* file = nullptr;
    size_t cap = 0, got = 0;
    bool tooBig = false;
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* quit = nullptr;
};

// Taking fewer bytes than offered makes the library fail the transfer with a write error; tooBig
// lets end() tell an oversized reply from a failed write. With a cap of 1000 and 900 received, a
// piece of 200 is refused whole, while one of 100 still fits.
size_t onData(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    // Servers need not send a length, so the cap is counted here, byte by byte as it arrives.
    if (t->got + len > t->cap) {
        t->tooBig = true;
        return 0;
    }
    t->got += len;
    if (t->file) return std::fwrite(data, 1, len, t->file) == len ? len : 0;
    t->body->append(data, len);
    return len;
}

// Anything but 0 makes the library abort the transfer. This is how a cancel or the shutdown
// reaches a transfer already under way.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->cancelled->load() || t->quit->load()) ? 1 : 0;
}

class CurlNetwork : public Network {
  public:
    CurlNetwork(const NetworkLimits& limits, LogFn logFn) : limits_(limits), log_(std::move(logFn)) {
        worker_ = std::thread([this] { run(); });
    }

    // Requests still open end without their callbacks being called. quit_ stops the worker's loop
    // and its wait, quitFlag_ the transfers inside the library; both are set before the wake-up so
    // that the worker sees them when it looks.
    ~CurlNetwork() override {
        {
            std::lock_guard<std::mutex> g(m_);
            quit_ = true;
            quitFlag_ = true;
            queue_.clear();
            wakeWorker();
        }
        worker_.join();
    }

    bool probe(const std::string& host, int port, int timeoutMs) override {
        // One deadline covers the lookup and all the connection attempts: of 3000 ms, a lookup
        // taking 1200 leaves 1800 for the addresses together. This call blocks its caller for up
        // to that long.
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        addrinfo* list = resolve(host, port, timeoutMs);
        bool ok = false;
        for (addrinfo* a = list; a && !ok && Clock::now() < deadline; a = a->ai_next)
            ok = connectOne(a, deadline);
        if (list) freeaddrinfo(list);
        return ok;
    }

    RequestId get(const std::string& url, std::function<void(const HttpReply&)> done) override {
        return enqueue(url, "", false, std::move(done));
    }
    RequestId download(const std::string& url, const std::string& destPath,
                       std::function<void(const HttpReply&)> done) override {
        return enqueue(url, destPath, true, std::move(done));
    }

    // Once this returns, the request's callback will not run. A job still queued is taken out, one
    // under way is aborted through its flag, and a reply already waiting is skipped by poll()
    // because its pending entry is gone.
    void cancel(RequestId id) override {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        it->second.cancelled->store(true);
        pending_.erase(it);
        std::lock_guard<std::mutex> g(m_);
        for (auto q = queue_.begin(); q != queue_.end(); ++q)
            if (q->id == id) {
                queue_.erase(q);
                break;
            }
    }

    void poll() override {
        // Taken in one swap so that the callbacks run without m_ held; they may start or cancel
        // requests, which lock it themselves.
        std::vector<Finished> batch;
        {
            std::lock_guard<std::mutex> g(m_);
            batch.swap(finished_);
        }
        for (auto& f : batch) {
            // Looked up one by one: an earlier callback may have cancelled a later request.
            auto it = pending_.find(f.id);
            if (it == pending_.end()) continue;
            // Moved out and erased before the call, since the callback may change pending_ itself.
            // inFlight() no longer counts this request by then.
            auto done = std::move(it->second.done);
            pending_.erase(it);
            if (!f.reply.error.empty()) log("Network: " + f.url + ": " + f.reply.error);
            if (done) done(f.reply);
        }
    }

    void drain() override {
        {
            // Waits for the requests made so far, then delivers their replies through poll().
            // Requests that those callbacks start are not waited for.
            std::unique_lock<std::mutex> g(m_);
            // Each transfer ends by its own time-out; the bound here only guards against a stuck
            // library call.
            auto bound = std::chrono::milliseconds(limits_.connectTimeoutMs + limits_.totalTimeoutMs + 1000);
            // Both parts are needed: a job leaves queue_ and is counted in running_ under one
            // lock, so it cannot slip between the two.
            idle_.wait_for(g, bound, [&] { return queue_.empty() && running_ == 0; });
            // Delivered in the order they were asked for, however they arrived.
            std::stable_sort(finished_.begin(), finished_.end(),
                             [](const Finished& a, const Finished& b) { return a.id < b.id; });
        }
        poll();
    }

    // Counts a request until its callback is about to run or it is cancelled, so a reply that has
    // arrived but not been polled still counts.
    size_t inFlight() const override { return pending_.size(); }

  private:
    // The main thread's side of a request. The callback stays here and is never handed to the
    // worker.
    struct Pending {
        std::function<void(const HttpReply&)> done;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    RequestId enqueue(const std::string& url, const std::string& dest, bool download,
                      std::function<void(const HttpReply&)> done) {
        // Incremented first, so the ids start at 1 and rise in the order of the requests, which
        // drain() sorts by.
        RequestId id = ++nextId_;
        auto flag = std::make_shared<std::atomic<bool>>(false);
        pending_[id] = Pending{std::move(done), flag};
        std::lock_guard<std::mutex> g(m_);
        queue_.push_back(Job{id, url, dest, download, flag});
        wakeWorker();
        return id;
    }

    // One transfer under way: its handle and everything the handle points into.
    struct Active {
        Job job;
        Transfer t;
        HttpReply reply;
        std::string tmp; // a download's file until it is whole
        CURL* c = nullptr;
        char errbuf[CURL_ERROR_SIZE] = {0};
    };

    // The worker: starts what is queued, runs every transfer together and hands each reply over as
    // it finishes.
    void run() {
        // Held by pointer because the library keeps addresses inside each Active, which must not
        // move when the vector grows or shrinks.
        std::vector<std::unique_ptr<Active>> active;
        CURLM* multi = nullptr;
        for (;;) {
            std::deque<Job> jobs;
            {
                std::unique_lock<std::mutex> g(m_);
                // With transfers under way the worker does not sleep here; it picks up whatever is
                // queued and waits in multiPoll below instead.
                if (active.empty()) wake_.wait(g, [&] { return quit_ || !queue_.empty(); });
                if (quit_) break;
                jobs.swap(queue_);
                running_ += jobs.size();
            }
            for (Job& job : jobs) {
                auto a = std::make_unique<Active>();
                a->job = std::move(job);
                // The multi handle, and with it the library, is made for the first job. On failure
                // there is no handle or file to release yet, so finish() alone is enough.
                if (!multi && !startMulti(multi, a->reply)) {
                    finish(*a);
                    continue;
                }
                // begin() may fail with a file or a handle already made, so end() has to run on
                // this path as well. It keeps an error that is already set.
                if (!begin(*a) || curl().multiAdd(multi, a->c) != CURLM_OK) {
                    if (a->reply.error.empty())
                        a->reply.error = "the HTTP library could not start a transfer";
                    end(*a, CURLE_FAILED_INIT);
                    finish(*a);
                    continue;
                }
                active.push_back(std::move(a));
            }
            if (active.empty()) continue;
            const CurlApi& api = curl();
            int still = 0;
            // Moves every transfer on as far as it can go without blocking; those that ended are
            // then reported as messages.
            api.multiPerform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = api.multiInfoRead(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const auto& a) { return a->c == msg->easy_handle; });
                if (it == active.end()) continue;
                CURLcode res = msg->data.result; // msg is invalid once the handle is removed
                // The handle must leave the multi handle before end() frees it.
                api.multiRemove(multi, (*it)->c);
                end(**it, res);
                finish(**it);
                active.erase(it);
            }
            // Sleeps until a socket is ready, wakeWorker() is called or 100 ms have passed. A
            // cancel does not wake the worker, so the limit also bounds how long it sleeps before
            // calling the library again.
            if (!active.empty()) api.multiPoll(multi, nullptr, 0, 100, nullptr);
        }
        // Leaving: every transfer is dropped unfinished.
        {
            // Cleared under the lock before the handle is freed below, so wakeWorker() cannot
            // touch a freed handle.
            std::lock_guard<std::mutex> g(m_);
            multi_ = nullptr;
        }
        for (auto& a : active) {
            curl().multiRemove(multi, a->c);
            // The result is an error, so end() removes a download's temporary file. No finish()
            // follows, as nobody will collect the reply.
            end(*a, CURLE_ABORTED_BY_CALLBACK);
        }
        if (multi) curl().multiCleanup(multi);
    }

    bool startMulti(CURLM*& multi, HttpReply& reply) {
        const CurlApi& api = curl();
        // A null pointer here means that curl() could not load or start the library, and its error
        // says why.
        if (!api.easyInit) {
            reply.error = api.error;
            return false;
        }
        multi = api.multiInit();
        if (!multi) {
            reply.error = "the HTTP library could not start";
            return false;
        }
        // Published only once it is complete; from here on, enqueue() can interrupt the worker's
        // poll.
        std::lock_guard<std::mutex> g(m_);
        multi_ = multi;
        return true;
    }

    // Hands a finished transfer's reply to the main thread, unless it was cancelled meanwhile.
    void finish(Active& a) {
        {
            std::lock_guard<std::mutex> g(m_);
            // Counted down for a cancelled transfer too, or drain() would wait out its whole
            // bound.
            --running_;
            if (!a.job.cancelled->load())
                finished_.push_back(Finished{a.job.id, a.job.url, std::move(a.reply)});
        }
        idle_.notify_all();
    }

    // Sets up the handle of one transfer; false with the reply's error set when it cannot start.
    bool begin(Active& a) {
        const CurlApi& api = curl();
        const Job& job = a.job;
        Transfer& t = a.t;
        t.cancelled = job.cancelled.get();
        t.quit = &quitFlag_;
        if (job.download) {
            // A fresh file of the game's own beside the destination, never one a link leads to.
            const size_t slash = job.dest.rfind('/');
            // The same directory means the same file system, so the final rename replaces the
            // destination in one step. For data/a.bin the file is made in data, for a.bin in the
            // current directory.
            int fd = createTempFile(slash == std::string::npos ? "." : job.dest.substr(0, slash), &a.tmp);
            t.file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
            if (!t.file) {
                // Saved first, because close and remove may overwrite errno.
                const int err = errno;
                if (fd >= 0) {
                    ::close(fd);
                    std::remove(a.tmp.c_str());
                }
                a.reply.error = std::string("can't write beside ") + job.dest + ": " + std::strerror(err);
                return false;
            }
            t.cap = limits_.downloadCap;
        } else {
            // The body grows straight inside the reply, which finish() moves away only after end()
            // has freed the handle.
            t.body = &a.reply.body;
            t.cap = limits_.textCap;
        }
        CURL* c = a.c = api.easyInit();
        // The reply's error stays empty here; run() fills in a general one, and end() closes the
        // download's file.
        if (!c) return false;
        api.easySetopt(c, CURLOPT_URL, job.url.c_str());
        api.easySetopt(c, CURLOPT_ERRORBUFFER, a.errbuf);
        // Keeps the library from using signals for its time-outs, which do not go together with
        // several threads.
        api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
        api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        api.easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        api.easySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        // The option is read as a long from a variable argument list, where no conversion takes
        // place, hence the cast.
        api.easySetopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits_.maxRedirects));
        api.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
        api.easySetopt(c, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
        api.easySetopt(c, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytes);
        api.easySetopt(c, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
        // Turns away a reply whose announced length is over the cap before its data is fetched;
        // onData covers the rest.
        api.easySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
        api.easySetopt(c, CURLOPT_USERAGENT, "Hoistling/" HOISTLING_VERSION);
        api.easySetopt(c, CURLOPT_WRITEFUNCTION, onData);
        api.easySetopt(c, CURLOPT_WRITEDATA, &t);
        // Progress reports are off by default, and without them onProgress would not be called and
        // a cancel would go unnoticed.
        api.easySetopt(c, CURLOPT_NOPROGRESS, 0L);
        api.easySetopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        api.easySetopt(c, CURLOPT_XFERINFODATA, &t);
        return true;
    }

    // Ends a transfer with the library's result: frees its handle, closes its file and settles
    // the reply.
    void end(Active& a, CURLcode res) {
        const CurlApi& api = curl();
        HttpReply& reply = a.reply;
        Transfer& t = a.t;
        long status = 0;
        if (a.c) {
            // The status has to be read before the handle is freed.
            api.easyGetinfo(a.c, CURLINFO_RESPONSE_CODE, &status);
            api.easyCleanup(a.c);
            a.c = nullptr;
        }
        bool fileOk = true;
        // Closing writes out what is still buffered, so a full disk may show only here. It also
        // has to come before the rename.
        if (t.file) fileOk = std::fclose(t.file) == 0;
        t.file = nullptr;
        if (!reply.error.empty()) {
            // It never started.
        } else if (t.tooBig || res == CURLE_FILESIZE_EXCEEDED) {
            // Tested before the general failure, because a transfer stopped by onData comes back
            // as a mere write error.
            reply.error = "reply larger than " + std::to_string(t.cap) + " bytes";
            reply.body.clear();
        } else if (res != CURLE_OK) {
            reply.error = a.errbuf[0] ? a.errbuf : api.easyStrerror(res);
            reply.body.clear();
        } else if (!fileOk) {
            reply.error = "can't write " + a.tmp;
        } else {
            // This means that a reply arrived whole, whatever its status: a 404 page gives ok with
            // status 404. Callers have to look at the status as well.
            reply.ok = true;
            reply.status = status;
        }
        if (a.job.download && !a.tmp.empty()) {
            // Only a whole, successful download replaces the file the game reads.
            if (reply.ok && status >= 200 && status < 300 &&
                std::rename(a.tmp.c_str(), a.job.dest.c_str()) == 0) {
                // Set only when the new file is in place. A download answered with 404 stays ok
                // but leaves file unset, and the old destination is untouched.
                reply.file = a.job.dest;
            } else {
                // With a good status, this branch is reached only when the rename failed.
                if (reply.ok && status >= 200 && status < 300) {
                    reply.ok = false;
                    reply.error = std::string("can't rename the download: ") + std::strerror(errno);
                }
                std::remove(a.tmp.c_str());
            }
        }
    }

    // Wakes the worker, waiting for new jobs or inside the library's poll (call with m_ held).
    void wakeWorker() {
        // The worker waits in one of two places: in multiPoll while transfers run, or on wake_
        // while idle. Both are signalled, as the caller cannot tell which.
        if (multi_) curl().multiWakeup(multi_);
        wake_.notify_one();
    }

    void log(const std::string& s) const {
        if (log_) log_(s);
    }

    // Not changed after construction, so the worker reads it without the lock.
    NetworkLimits limits_;
    LogFn log_;
    // Main thread only.
    std::map<RequestId, Pending> pending_;
    RequestId nextId_ = 0;
    // Shared with the worker, under m_.
    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<Finished> finished_;
    size_t running_ = 0;     // taken from the queue and not yet finished
    CURLM* multi_ = nullptr; // the worker's, for waking it; null until the first transfer and after it left
    bool quit_ = false;
    // The same news as quit_, but atomic, because onProgress reads it without holding m_.
    std::atomic<bool> quitFlag_{false};
    std::thread worker_;
};

} // namespace

// The worker thread starts at once but sleeps until the first request; destroying the object joins
// it.
std::unique_ptr<Network> makeNetwork(const NetworkLimits& limits, LogFn log) {
    return std::make_unique<CurlNetwork>(limits, std::move(log));
}

} // namespace hl
