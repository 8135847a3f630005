// Work that must not keep its caller past a deadline. Some WinHTTP
// implementations bound each receive of a response's headers but not their
// whole: a server that trickles them would hold a caller for as long as it
// likes. The work runs on a thread of the process's pool and the caller
// stops waiting at the deadline.
#pragma once

#include <chrono>
#include <functional>

namespace pelmet::dll {

using Deadline = std::chrono::steady_clock::time_point;

// Runs `work` on a pool thread and waits for it until `deadline`. Returns
// true when it finished in time, having rethrown what it threw; false when
// the deadline came first. Late work runs on by itself, so it must own all
// it touches; it keeps this module loaded until it ends.
bool RunUntil(std::function<void()> work, Deadline deadline);

}  // namespace pelmet::dll
