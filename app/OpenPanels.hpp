// The pop-up panels open in a World: live, active objects carrying a
// panel's controller (any "…PanelController" but the home screen's own),
// in the World's object order, so the last is the one on top. The state
// dump lists them; the scenario runner and the automatic player answer the
// one on top.
#pragma once

#include <vector>

namespace fp {

class SceneObject;
class World;

std::vector<SceneObject*> OpenPanels(World& world);

// The last of OpenPanels, or nullptr when none is open.
SceneObject* TopPanel(World& world);

}  // namespace fp
