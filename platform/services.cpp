// Builds the services of one run, in the order they depend on each other.
#include "platform/services.h"

namespace hl {

Services makeServices(Engine& eng, const ServiceOptions& o) {
    ServiceOptions opts = o;
    // The caller's options are const, so the default clock goes into the copy; a clock already set
    // is kept. This lambda and the log one hold eng by reference, so eng must outlive whatever
    // keeps them.
    if (!opts.elapsedMs) opts.elapsedMs = [&eng] { return eng.now(); };
    LogFn log = [&eng](const std::string& line) { eng.log(line); };
    Services s;
    s.system = makeSystem(opts, log);
    s.files = makeFiles(opts.dataDir, opts.tempDir, log, backendFileOps());
    AudioOptions ao;
    ao.real = !opts.headless && !opts.mute;
    // With both headless and mute set, the headless reason is the one given.
    ao.silentWhy = opts.headless ? "no device (headless)" : "muted";
    ao.otherAudio = opts.otherAudio;
    ao.assetRoot = eng.config().assetRoot;
    s.audio = makeAudio(ao, log);
    s.alerts = makeAlerts(eng);
    s.network = makeNetwork(opts.network, log);
    // Dereferences files and system and takes audio's raw pointer, so those three must already be
    // made.
    s.notifications = makeNotifications(*s.files, *s.system, s.audio.get(), opts.headless, log);
    s.gameService = makeGameService(eng, *s.files, *s.system, opts.refuseSignin);
    s.adverts = makeAdverts(eng);
    s.share = makeShare(eng, *s.system);
    return s;
}

} // namespace hl
