// Everything that can receive from the bus. The message is shared by all
// receivers of one delivery and must not be changed; a name the receiver does
// not know is ignored. A failure thrown here ends the delivery and reaches
// the sender.
#pragma once

#include "host/Message.hpp"

namespace fp {

class ColleagueReceiver {
public:
    virtual ~ColleagueReceiver();
    virtual void OnColleagueMessage(const Message& msg) = 0;
};

}  // namespace fp
