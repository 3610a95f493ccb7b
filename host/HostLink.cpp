#include "host/HostLink.hpp"

#include <atomic>

namespace fp {

namespace {
// Atomic: a link refused at a library start is destroyed on the caller's
// thread while a stop on another thread uninstalls the running one.
std::atomic<HostLink*> gActive{nullptr};
}  // namespace

HostLink::~HostLink() {
    HostLink* self = this;
    gActive.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

HostLink* HostLink::Active() {
    return gActive.load(std::memory_order_acquire);
}

void HostLink::Install(HostLink* link) {
    gActive.store(link, std::memory_order_release);
}

}  // namespace fp
