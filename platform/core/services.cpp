// Builds the services of one run, in the order they depend on each other.
#include "platform/core/services.h"
#include "platform/core/backend.h"

namespace hl {

namespace {
// Hands every request to the real network with its reply bound to an owner.
class OwnedNetwork : public Network {
  public:
    OwnedNetwork(Engine& eng, std::unique_ptr<Network> net) : eng_(eng), net_(std::move(net)) {}
    // Answers directly through its return value, so there is no callback to bind.
    bool probe(const std::string& host, int port, int timeoutMs) override {
        return net_->probe(host, port, timeoutMs);
    }
    // The owner is read now, when the request is made, so a scene change before the reply does not
    // pass the callback to the new scene.
    RequestId get(const std::string& url, std::function<void(const HttpReply&)> done) override {
        return get(eng_.currentOwner(), url, std::move(done));
    }
    RequestId download(const std::string& url, const std::string& destPath,
                       std::function<void(const HttpReply&)> done) override {
        return download(eng_.currentOwner(), url, destPath, std::move(done));
    }
    RequestId get(OwnerRef owner, const std::string& url,
                  std::function<void(const HttpReply&)> done) override {
        // Only the callback depends on the owner. When the owner goes, the transfer is not
        // cancelled here; its reply is simply dropped on arrival.
        return net_->get(url, bindTo(std::move(owner), std::move(done)));
    }
    RequestId download(OwnerRef owner, const std::string& url, const std::string& destPath,
                       std::function<void(const HttpReply&)> done) override {
        return net_->download(url, destPath, bindTo(std::move(owner), std::move(done)));
    }
    void cancel(RequestId id) override { net_->cancel(id); }
    void poll() override { net_->poll(); }
    void drain() override { net_->drain(); }
    size_t inFlight() const override { return net_->inFlight(); }

  private:
    // Held by reference, so the engine must outlive this network.
    Engine& eng_;
    std::unique_ptr<Network> net_;
};
} // namespace

std::unique_ptr<Network> bindToOwners(Engine& eng, std::unique_ptr<Network> net) {
    return std::make_unique<OwnedNetwork>(eng, std::move(net));
}

Services makeServices(Engine& eng, const ServiceOptions& o) {
    // A copy, so the defaults filled in below do not touch the caller's options.
    ServiceOptions opts = o;
    if (!opts.backend) opts.backend = &platformBackend(opts.headless);
    const Backend& backend = *opts.backend;
    if (opts.dataDir.empty() && backend.documentsFolder) opts.dataDir = backend.documentsFolder();
    // Both this clock and the log below capture the engine by reference, so they must not be
    // called after it is gone.
    if (!opts.elapsedMs) opts.elapsedMs = [&eng] { return eng.now(); };
    LogFn log = [&eng](const std::string& line) { eng.log(line); };
    // The order matters: notifications, the game service and the share sheet are given references
    // to services made above them. Returning the bundle moves only the pointers, so those
    // references stay good.
    Services s;
    s.system = makeSystem(opts, log);
    s.files =
        makeFiles(opts.dataDir, opts.tempDir, log, backend.fileOps ? backend.fileOps() : FileOps::posix());
    AudioOptions ao;
    ao.real = !opts.headless && !opts.mute;
    // Headless takes precedence over mute as the reason given, and the text matters only when real
    // is false.
    ao.silentWhy = opts.headless ? "no device (headless)" : "muted";
    ao.otherAudio = opts.otherAudio;
    ao.assetRoot = eng.config().assetRoot;
    ao.deferDevice = opts.deferSound;
    s.audio = recordedAudio(backend.makeSoundDevice(ao, log));
    s.alerts = makeAlerts(eng);
    s.network = bindToOwners(eng, backend.makeNetwork(opts.network, log));
    // Gets a plain pointer to the audio, which the bundle still owns; the audio therefore has to
    // outlive the notifications.
    s.notifications = makeNotifications(*s.files, *s.system, s.audio.get(), opts.headless, log);
    s.gameService = makeGameService(eng, *s.files, *s.system, opts.refuseSignin);
    s.adverts = makeAdverts(eng);
    s.share = makeShare(eng, *s.system);
    return s;
}

} // namespace hl
