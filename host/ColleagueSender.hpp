// A sender that goes through the bus on behalf of its owner.
#pragma once

#include <string>

#include "host/Message.hpp"

namespace fp {

class ColleagueSender {
public:
    virtual ~ColleagueSender();
    virtual void SendColleagueMessage(const std::string& mailbox, const Message& msg) = 0;
};

}  // namespace fp
