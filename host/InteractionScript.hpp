// A tappable component that sends one message to one mailbox each time it
// is tapped. `msg` starts empty and nothing in the game fills it in, so what
// it sends matches no handler; `mailbox` is set on the scene object. With no
// bus present the tap does nothing.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "host/ColleagueSender.hpp"
#include "host/Message.hpp"

namespace fp {

class InteractionScript final : public Component, public ColleagueSender {
public:
    std::string mailbox;  // the mailbox the tap is sent to
    Message msg;          // sent again on every tap

    void SendColleagueMessage(const std::string& mailbox, const Message& msg) override;
    void OnTap() override;
    void Fields(FieldBinder& f) override;
};

}  // namespace fp
