/*
 * Wraps the bus for callers: each send builds a fresh record on the stack and hands it to the
 * current Mediator, absent arguments staying absent.
 */
#include "host/MessageCatalogue.hpp"

#include <utility>

#include "host/Mediator.hpp"
#include "host/Message.hpp"

namespace fp {

bool SendToMailbox(const std::string& mailbox, const char* name, std::optional<std::string> arg0,
                   std::optional<std::string> arg1) {
    Mediator* bus = Mediator::Instance();
    if (!bus) return false;
    Message msg;
    msg.name = name;
    msg.arg0 = std::move(arg0);
    msg.arg1 = std::move(arg1);
    bus->Operation(mailbox, msg);
    return true;
}

}  // namespace fp
