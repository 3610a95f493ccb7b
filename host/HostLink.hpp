// The call from the game to its host: one command text per call, made on the
// main thread and returning once the host's method has returned. The host
// answers, if at all, later and through AppProxyManager::AppMsg, never from
// inside Send.
//
// At most one link is active at a time (Install); the bridge sends through
// it. A link that is destroyed while active uninstalls itself, so the active
// link never dangles. The active link is not owned.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace fp {

// A send that did not reach the host; what() is the reason, logged verbatim.
class HostLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostLink {
public:
    // Reports the two steps of a send the caller logs as they happen: the
    // host's class by name, then the object the command is handed to, in its
    // own text form.
    struct Trace {
        std::function<void(const std::string& className)> onClass;
        std::function<void(const std::string& instanceText)> onInstance;
    };

    HostLink() = default;
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;
    virtual ~HostLink();

    // Delivers `json` to the host. Throws HostLinkError when the host cannot
    // be reached or its method fails; the command is then lost.
    virtual void Send(const std::string& json, const Trace& trace) = 0;

    // The link sends go through; nullptr when none is installed.
    static HostLink* Active();
    // Makes `link` the active one (nullptr: none). Not owned.
    static void Install(HostLink* link);
};

}  // namespace fp
