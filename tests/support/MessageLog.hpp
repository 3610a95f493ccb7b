// A receiver that notes every message of the mailbox it is registered on:
// its name in `names`, "<mailbox>:<name>" in the shared sink if set, and
// runs a hook if set. Tests read what was sent where, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "host/ColleagueReceiver.hpp"
#include "host/Message.hpp"

namespace fp::test {

class MessageLog : public Component, public ColleagueReceiver {
public:
    std::string mailbox;
    std::vector<std::string> names;
    std::vector<std::string>* sink = nullptr;
    std::function<void(const Message&)> hook;
    void OnColleagueMessage(const Message& msg) override {
        names.push_back(msg.name.value_or(""));
        if (sink) sink->push_back(mailbox + ":" + msg.name.value_or("(none)"));
        if (hook) hook(msg);
    }
};

}  // namespace fp::test
