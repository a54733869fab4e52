#pragma once

namespace bah {

// A request from outside the game to end the run (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT): set from a signal handler, read by the loops between frames and
// by long work inside one, so that a run ends soon and whole.
void requestStop(int signal) noexcept;
// The signal that asked, or 0 (requestStop(0) takes a request back).
int stopSignal() noexcept;

}  // namespace bah
