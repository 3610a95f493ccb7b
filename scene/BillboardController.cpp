/*
 * Answers a tap by posting a message and then destroying its own object, even when there was no
 * bus to post to.
 */
#include "scene/BillboardController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"
#include "host/MessageCatalogue.hpp"

namespace fp {

void BillboardController::OnTap() {
    if (Owner().IsDestroying()) return;
    if (!SendToMailbox(MessageMailbox::HomePanel, MessageName::Retrieve))
        Log::Debug("notice board tapped with no bus: nobody hears Retrieve");
    Owner().Destroy();
}

}  // namespace fp
