// What to draw this frame, bottom first, for a drawer that only paints:
//   1. the scene's pictures and meshes, seen by the main camera (none
//      without one), by drawing order, then the farther z first, then
//      creation order;
//   2. the user interface: world roots, then overlay roots, each by
//      sortingOrder; within a root its tree depth first, an object's
//      images and labels in component order; what lies on or under a
//      held or disabled button drawn with the button's look (Button::Look).
// Only effective components of active objects; pictures without a picture
// and meshes without a mesh are left out.
#pragma once

#include <vector>

#include "engine/render/Geometry.hpp"

namespace fp {

class Component;
class World;

struct DrawItem {
    enum class Kind { Picture, Mesh, Image, Label };
    Kind kind;
    Component* source;  // PictureRenderer, MeshDisplay, Image or Label (RichLabel)
    // Picture, Mesh: world x, y → screen pixels (mesh vertices through
    //                MeshDisplay::WorldVertex first);
    // Image, Label:  the object's own interface space → screen pixels.
    Affine2 toScreen;
    // Picture: its world rectangle; Image, Label: the own-space rectangle;
    // Mesh: empty.
    Rect rect;
    // Image, Label: factors on the colour's red, green and blue and on its
    // alpha, from the look of the nearest held or disabled button on or
    // above the object (whose shrink is already in toScreen).
    float shade = 1;
    float alpha = 1;
};

class DrawList {
public:
    static std::vector<DrawItem> Collect(const World& world);
};

}  // namespace fp
