#include "host/HostLink.hpp"

namespace fp {

namespace {
HostLink* gActive = nullptr;
}

HostLink::~HostLink() {
    if (gActive == this) gActive = nullptr;
}

HostLink* HostLink::Active() {
    return gActive;
}

void HostLink::Install(HostLink* link) {
    gActive = link;
}

}  // namespace fp
