// A host reached through a C function (frogpet_host_fn): the command text
// is handed over as UTF-8 bytes with their length; a non-zero result is a
// refusal, reported as a failed send. The trace names the link itself, as
// there is no Java class or object to name.
#pragma once

#include <string>

#include "embed/frogpet.h"
#include "host/HostLink.hpp"

namespace fp {

class CallbackHostLink final : public HostLink {
public:
    CallbackHostLink(frogpet_host_fn host, void* user) : host_(host), user_(user) {}

    void Send(const std::string& json, const Trace& trace) override;

private:
    frogpet_host_fn host_;
    void* user_;  // handed back to host_ unchanged
};

}  // namespace fp
