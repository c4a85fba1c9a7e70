// The browser's network: the page's fetch() in place of libcurl on a worker thread. A page has one
// thread; replies come back from the browser's event loop and are handed to the game in poll(),
// between frames, as the desktop's do. The caps and time-outs are the desktop's; the feed lives on
// another origin, so its server must send CORS headers.
#include "platform/core/services.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

namespace {

struct Arrived {
    int id = 0;
    long status = 0;
    std::string body, error;
};

// Filled from the browser's callbacks; read by the one Network on the main thread.
std::deque<Arrived>& arrivals() {
    static std::deque<Arrived> a;
    return a;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void hl_fetch_done(int id, int status, const char* data, int len,
                                                   const char* error) {
    Arrived a;
    a.id = id;
    a.status = status;
    if (data && len > 0) a.body.assign(data, static_cast<size_t>(len));
    if (error) a.error = error;
    arrivals().push_back(std::move(a));
}

// One GET: redirects followed by the browser, no cookies, nothing cached. The reply is read in
// pieces and abandoned past `cap` bytes; `timeoutMs` covers the whole transfer, `stallMs` a reply
// that stops arriving. A probe (`opaque`) only asks whether the address answers at all, as a
// TCP connection would: an answer from another origin without CORS headers still counts.
EM_JS(void, hl_fetch_start, (int id, const char* url, int timeoutMs, int stallMs, int cap, int opaque), {
    const u = UTF8ToString(url);
    const ctl = new AbortController();
    let why = "";
    const stop = function(reason) {
        why = reason;
        ctl.abort();
    };
    let timer = setTimeout(
        function() { stop("Operation timed out after " + timeoutMs + " milliseconds"); }, timeoutMs);
    let stall = 0;
    const watch = function() {
        clearTimeout(stall);
        stall = setTimeout(
            function() { stop("the reply stalled"); }, stallMs);
    };
    Module.hlFetches = Module.hlFetches || {};
    Module.hlFetches[id] = stop;
    (async function() {
        let status = 0, err = "", bytes = null;
        try {
            watch();
            const r = await fetch(u, {
                signal : ctl.signal,
                credentials : "omit",
                cache : "no-store",
                mode : opaque ? "no-cors" : "cors",
                redirect : "follow"
            });
            status = r.status;
            if (!opaque) {
                const said = Number(r.headers.get("content-length") || 0);
                if (said > cap) throw new Error("reply larger than " + cap + " bytes");
                const reader = r.body.getReader();
                const parts = [];
                let total = 0;
                for (;;) {
                    watch();
                    const step = await reader.read();
                    if (step.done) break;
                    total += step.value.length;
                    if (total > cap) {
                        why = "reply larger than " + cap + " bytes";
                        ctl.abort();
                        throw new Error(why);
                    }
                    parts.push(step.value);
                }
                bytes = new Uint8Array(total);
                let at = 0;
                for (const p of parts) {
                    bytes.set(p, at);
                    at += p.length;
                }
            }
        } catch (e) {
            err = why || (e && e.message) || "the transfer failed";
            if (!err) err = "the transfer failed";
            bytes = null;
        }
        clearTimeout(timer);
        clearTimeout(stall);
        if (!Module.hlFetches[id]) return; // cancelled
        delete Module.hlFetches[id];
        const n = bytes ? bytes.length : 0;
        const p = n ? _malloc(n) : 0;
        if (n) HEAPU8.set(bytes, p);
        const elen = lengthBytesUTF8(err) + 1;
        const ep = _malloc(elen);
        stringToUTF8(err, ep, elen);
        _hl_fetch_done(id, err ? 0 : status, p, n, err ? ep : 0);
        if (p) _free(p);
        _free(ep);
    })();
});

EM_JS(void, hl_fetch_cancel, (int id), {
    const stop = Module.hlFetches && Module.hlFetches[id];
    if (stop) {
        delete Module.hlFetches[id];
        stop("cancelled");
    }
});

namespace hl {

namespace {

class WebNetwork : public Network {
  public:
    WebNetwork(const NetworkLimits& limits, LogFn log) : limits_(limits), log_(std::move(log)) {}

    ~WebNetwork() override {
        for (auto& [id, job] : jobs_)
            hl_fetch_cancel(id);
    }

    bool probe(const std::string& host, int port, int timeoutMs) override {
        // A page cannot open a bare connection; a fetch of the address stands in for it.
        const int id = nextId();
        jobs_[id] = Job{};
        jobs_[id].probe = true;
        const std::string url = "http://" + host + ":" + std::to_string(port) + "/";
        hl_fetch_start(id, url.c_str(), timeoutMs, timeoutMs, 0, 1);
        // The page's fetch finishes only once control goes back to the browser.
        while (!jobs_[id].done) {
            emscripten_sleep(5);
            collect();
        }
        const bool ok = jobs_[id].reply.ok;
        jobs_.erase(id);
        return ok;
    }

    RequestId get(const std::string& url, std::function<void(const HttpReply&)> done) override {
        return start(url, "", std::move(done));
    }

    RequestId download(const std::string& url, const std::string& destPath,
                       std::function<void(const HttpReply&)> done) override {
        return start(url, destPath, std::move(done));
    }

    void cancel(RequestId id) override {
        auto it = jobs_.find(static_cast<int>(id));
        if (it == jobs_.end() || it->second.probe) return;
        if (!it->second.done) hl_fetch_cancel(it->first);
        jobs_.erase(it);
    }

    void poll() override {
        collect();
        // In the order they finished; a callback may cancel a later request or start a new one.
        while (!order_.empty()) {
            const int id = order_.front();
            order_.pop_front();
            auto it = jobs_.find(id);
            if (it == jobs_.end()) continue;
            Job job = std::move(it->second);
            jobs_.erase(it);
            if (!job.done) continue;
            if (!job.reply.error.empty()) log("Network: " + job.url + ": " + job.reply.error);
            if (job.cb) job.cb(job.reply);
        }
    }

    void drain() override {
        // Bounded by the transfers' own time-outs.
        while (pending() > 0) {
            emscripten_sleep(5);
            collect();
        }
        poll();
    }

    size_t inFlight() const override {
        size_t n = 0;
        for (const auto& [id, job] : jobs_)
            if (!job.probe) ++n;
        return n;
    }

  private:
    struct Job {
        bool probe = false, done = false;
        std::string url, dest;
        std::function<void(const HttpReply&)> cb;
        HttpReply reply;
    };

    int nextId() { return ++lastId_; }

    void log(const std::string& line) const {
        if (log_) log_(line);
    }

    size_t pending() const {
        size_t n = 0;
        for (const auto& [id, job] : jobs_)
            if (!job.probe && !job.done) ++n;
        return n;
    }

    RequestId start(const std::string& url, const std::string& dest,
                    std::function<void(const HttpReply&)> cb) {
        const int id = nextId();
        Job& job = jobs_[id];
        job.url = url;
        job.dest = dest;
        job.cb = std::move(cb);
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            // Only the web's own schemes, as the desktop allows.
            job.done = true;
            job.reply.error = "Protocol not supported or disabled";
            order_.push_back(id);
            return static_cast<RequestId>(id);
        }
        const size_t cap = dest.empty() ? limits_.textCap : limits_.downloadCap;
        hl_fetch_start(id, url.c_str(), static_cast<int>(limits_.totalTimeoutMs),
                       static_cast<int>(limits_.lowSpeedSeconds * 1000), static_cast<int>(cap), 0);
        return static_cast<RequestId>(id);
    }

    // Takes what the browser finished into the jobs (main thread, between the game's calls).
    void collect() {
        auto& a = arrivals();
        while (!a.empty()) {
            Arrived r = std::move(a.front());
            a.pop_front();
            auto it = jobs_.find(r.id);
            if (it == jobs_.end()) continue; // cancelled meanwhile
            Job& job = it->second;
            job.done = true;
            if (!r.error.empty()) {
                job.reply.error = r.error;
            } else if (job.probe) {
                job.reply.ok = true;
            } else {
                job.reply.ok = true;
                job.reply.status = r.status;
                if (job.dest.empty())
                    job.reply.body = std::move(r.body);
                else
                    finishDownload(job, r.body);
            }
            if (!job.probe) order_.push_back(r.id);
        }
    }

    // Only a whole, successful download replaces the file the game reads.
    void finishDownload(Job& job, const std::string& data) {
        if (job.reply.status < 200 || job.reply.status >= 300) return;
        const std::string tmp = job.dest + ".tmp";
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        bool ok = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
        if (f && std::fclose(f) != 0) ok = false;
        if (ok && std::rename(tmp.c_str(), job.dest.c_str()) == 0) {
            job.reply.file = job.dest;
            return;
        }
        std::remove(tmp.c_str());
        job.reply.ok = false;
        job.reply.error = "can't write " + job.dest;
    }

    NetworkLimits limits_;
    LogFn log_;
    int lastId_ = 0;
    std::map<int, Job> jobs_;
    std::deque<int> order_;
};

} // namespace

std::unique_ptr<Network> makeNetwork(const NetworkLimits& limits, LogFn log) {
    return std::make_unique<WebNetwork>(limits, std::move(log));
}

} // namespace hl
