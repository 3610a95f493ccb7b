// The in-process mailbox bus. Receivers register under a mailbox name; a
// message handed to Operation goes at once, on the caller's thread, to every
// receiver registered under that name, earliest registration first, before
// Operation returns. A receiver registered twice gets the message twice. A
// mailbox nobody registered, or whose list is empty, drops the message
// silently.
//
// Delivery is re-entrant: a receiver may send while it handles a message; the
// inner delivery completes before the outer one goes on. A failure thrown by
// a receiver ends the delivery (later receivers do not get the message) and
// propagates to the caller of Operation.
//
// Registering or unregistering under a mailbox while it is being delivered:
// the running delivery reaches neither the newcomer nor a receiver removed
// before its turn. A receiver that is a component and is removed from the
// scene without unregistering is skipped from then on (its entry is dropped
// at the next registration change of that mailbox). A receiver that is not a
// component must unregister before it dies.
//
// One-of-a-kind: the first bus created becomes Instance; a second one
// destroys its own object at creation. Main thread only; no lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Singleton.hpp"
#include "host/ColleagueReceiver.hpp"
#include "host/Message.hpp"

namespace fp {

class Mediator final : public Component, public Singleton<Mediator> {
public:
    struct Registration {
        ColleagueReceiver* colleague = nullptr;
        Handle component{};   // the receiver's own component; unset for a receiver that is none
        uint64_t serial = 0;  // rises with every registration: list order is serial order

        // False once the receiver's component has been removed from the scene.
        bool IsLive() const;
    };

    // Mailbox name (exact, case-sensitive) → registrations, earliest first.
    // A list is created on its mailbox's first registration and never removed.
    // spelled so on purpose: a kept name, not to be corrected (see CONTRIBUTING.md)
    std::map<std::string, std::vector<Registration>, std::less<>> maiboxDict;

    // Appends; no check for duplicates. A null receiver is ignored.
    // spelled so on purpose: a kept name, not to be corrected (see CONTRIBUTING.md)
    void RegisterMaibox(const std::string& mailbox, ColleagueReceiver* colleague);
    // Removes the first registration of `colleague` under `mailbox`; nothing
    // happens when the mailbox or the registration does not exist.
    // spelled so on purpose: a kept name, not to be corrected (see CONTRIBUTING.md)
    void UnregisterMaibox(const std::string& mailbox, ColleagueReceiver* colleague);
    // `toMaibox` spelled so on purpose: a kept name, not to be corrected (see CONTRIBUTING.md)
    void Operation(const std::string& toMaibox, const Message& msg);

    // Registrations under `mailbox` whose receiver is still alive.
    size_t CountRegistered(const std::string& mailbox) const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static Handle HandleOf(ColleagueReceiver* colleague);
    void DropDead(std::vector<Registration>& list);

    uint64_t nextSerial_ = 1;
    uint64_t changes_ = 0;  // bumped by every registration change, so a delivery can notice one
};

}  // namespace fp
