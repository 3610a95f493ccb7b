// Test receivers: an Inbox component keeps every message it gets, in order,
// and may run a step while handling one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "host/ColleagueReceiver.hpp"
#include "host/Message.hpp"

namespace fp::test {

class Inbox : public Component, public ColleagueReceiver {
public:
    std::vector<Message> messages;
    std::function<void(const Message&)> onMessage;  // runs after the message is kept

    void OnColleagueMessage(const Message& msg) override {
        messages.push_back(msg);
        if (onMessage) onMessage(msg);
    }
    // Names in order of arrival; "(none)" for a message without one.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.name.value_or("(none)"));
        return out;
    }
};

inline Message Named(std::string name, std::optional<std::string> arg0 = std::nullopt) {
    Message m;
    m.name = std::move(name);
    m.arg0 = std::move(arg0);
    return m;
}

}  // namespace fp::test
