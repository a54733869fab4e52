#include "engine/stop.hpp"

#include <atomic>

namespace bah {

namespace {
// Lock-free, so a signal handler may set it.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void requestStop(int signal) noexcept { requested.store(signal, std::memory_order_relaxed); }

int stopSignal() noexcept { return requested.load(std::memory_order_relaxed); }

}  // namespace bah
