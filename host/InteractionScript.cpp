/*
 * Turns a tap into a synchronous mailbox delivery: OnTap passes the component's own mailbox and
 * message on, and the bus is looked up anew for every send.
 */
#include "host/InteractionScript.hpp"

#include "engine/assets/FieldBinder.hpp"
#include "host/Mediator.hpp"

namespace fp {

void InteractionScript::SendColleagueMessage(const std::string& toMailbox, const Message& message) {
    if (Mediator* bus = Mediator::Instance()) bus->Operation(toMailbox, message);
}

void InteractionScript::OnTap() {
    SendColleagueMessage(mailbox, msg);
}

void InteractionScript::Fields(FieldBinder& f) {
    f("mailbox", mailbox);
}

}  // namespace fp
