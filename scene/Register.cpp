/*
 * Adds the scene layer's component types to ComponentRegistry, each under its class name written
 * as a string.
 */
#include "scene/Register.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "scene/BillboardController.hpp"
#include "scene/CameraTrigger.hpp"
#include "scene/CloudController.hpp"
#include "scene/PositionController.hpp"
#include "scene/RoomController.hpp"
#include "scene/SwimFollow.hpp"
#include "scene/TargetObject.hpp"
#include "scene/TargetPan.hpp"

namespace fp {

// The strings stand apart from the C++ names: renaming a class does not change the name it is
// registered under. A new scene component needs a line of its own here.
void RegisterSceneComponents() {
    ComponentRegistry::Add<TargetPan>("TargetPan");
    ComponentRegistry::Add<CloudController>("CloudController");
    ComponentRegistry::Add<BillboardController>("BillboardController");
    ComponentRegistry::Add<RoomController>("RoomController");
    ComponentRegistry::Add<CameraTrigger>("CameraTrigger");
    ComponentRegistry::Add<TargetObject>("TargetObject");
    ComponentRegistry::Add<PositionController>("PositionController");
    ComponentRegistry::Add<SwimFollow>("SwimFollow");
}

}  // namespace fp
