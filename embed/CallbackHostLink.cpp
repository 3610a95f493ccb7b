/*
 * Reports the trace names, then calls the host's function on the sending thread; a non-zero result
 * becomes a thrown HostLinkError.
 */
#include "embed/CallbackHostLink.hpp"

namespace fp {

void CallbackHostLink::Send(const std::string& json, const Trace& trace) {
    if (trace.onClass) trace.onClass("frogpet_host_fn");
    if (trace.onInstance) trace.onInstance("the host's command function");
    const int result = host_(user_, json.data(), json.size());
    if (result != 0) throw HostLinkError("the host refused the command (" + std::to_string(result) + ")");
}

}  // namespace fp
