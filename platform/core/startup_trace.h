// Start-up milestones, for the start-up benchmark. With HOISTLING_STARTUP_TRACE in the environment
// each mark writes "startup MS WHAT" to the standard error, MS on the monotonic clock, which the
// benchmark that starts the process reads too; it times the process from its exec. Otherwise a mark
// does nothing.
#pragma once

namespace hl {

void startupMark(const char* what);

} // namespace hl
