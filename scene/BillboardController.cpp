#include "scene/BillboardController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"
#include "host/Mediator.hpp"
#include "host/Message.hpp"
#include "host/MessageMailbox.hpp"

namespace fp {

void BillboardController::OnTap() {
    if (Owner().IsDestroying()) return;
    if (Mediator* bus = Mediator::Instance()) {
        Message msg;
        msg.name = "Retrieve";
        bus->Operation(MessageMailbox::HomePanel, msg);
    } else {
        Log::Debug("notice board tapped with no bus: nobody hears Retrieve");
    }
    Owner().Destroy();
}

}  // namespace fp
