// Paints one frame of a World on an SDL renderer: the main camera's
// background colour, then everything DrawList::Collect lists, in its order
// (pictures with their flip and tint, textured or flat meshes, interface
// images stretched over their rectangles or flat when they have no
// picture, labels and rich labels). Screen pixels have their origin at the
// bottom-left; the renderer's output is the screen. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/sdl/PictureTextures.hpp"
#include "engine/sdl/SdlTypes.hpp"
#include "engine/sdl/TextDrawer.hpp"

namespace fp {

class FontSet;
class Picture;
struct Color;
class World;
struct DrawItem;

class SceneDrawer {
public:
    // `fonts` may be null: labels are then not drawn.
    SceneDrawer(SDL_Renderer* renderer, FontSet* fonts);

    // Clears and draws; does not present.
    void Draw(const World& world);

    // What the last Draw painted, by kind (for tests and benchmarks).
    struct Counts {
        int pictures = 0;
        int meshes = 0;
        int images = 0;
        int labels = 0;
    };
    const Counts& LastCounts() const { return counts_; }
    PictureTextures& Pictures() { return pictures_; }

private:
    void DrawPicture(const DrawItem& item, int width, int height);
    void DrawMesh(const DrawItem& item, int height);
    void DrawImage(const DrawItem& item, int width, int height);
    // The picture over `dst` (renderer pixels, from the top-left), only the
    // tiles of it on the `width` × `height` output; false when it has no
    // texture.
    bool DrawTextured(const Picture& picture, const SDL_FRect& dst, int flip, const Color& color, int width,
                      int height);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, int flip);

    SDL_Renderer* renderer_;
    PictureTextures pictures_;
    std::unique_ptr<TextDrawer> text_;
    Counts counts_;
};

}  // namespace fp
