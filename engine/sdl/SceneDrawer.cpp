/*
 * Turns the list of draw items into SDL calls, with one painter for each kind of item. Draw clears
 * the output, hands the items over in list order, and only then ends the frame of the texture
 * caches, which drop what has gone unused. Pictures and images share DrawTextured, which asks the
 * picture cache for the part on screen; meshes build their own vertices. Positions arrive with y
 * counted from the bottom and are turned over just before SDL gets them.
 */
#include "engine/sdl/SceneDrawer.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/services/DrawList.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

namespace fp {

namespace {

// NaN and both infinities become 0, since they must not reach lround. Other values are clamped
// first, so the cast cannot wrap: 0.5 gives 127.5, rounded to 128, and 1.7 gives 255.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(const Color& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// A bottom-left screen rectangle → the renderer's top-left one.
SDL_FRect Flip(const Rect& r, int height) {
    // The rectangle's top edge becomes its y: on a 600 pixel high output, y 100 with height 50
    // gives 600 - 150 = 450.
    return {r.x, static_cast<float>(height) - (r.y + r.height), r.width, r.height};
}

// The tint stays on the texture until it is set again, and one texture may serve several items, so
// it is set before each copy.
void Tint(SDL_Texture* t, const Color& c) {
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
}

// The part of the texture that is the picture's pixel rectangle (all of it
// for a picture read from a file).
SDL_Rect Source(const Picture& p, const PictureTextures::Texture& t) {
    const Rect& r = p.PixelRect();
    const Vector2 native = p.PixelSize();
    if (r.x == 0 && r.y == 0) return {0, 0, t.width, t.height};
    const int x = static_cast<int>(std::lround(r.x * t.scale));
    const int w = static_cast<int>(std::lround(native.x * t.scale));
    // For a texture 200 pixels high at scale 2, a rectangle at y 10 and 30 high gives h = 60 and y
    // = 200 - 20 - 60 = 120 from the top.
    const int h = static_cast<int>(std::lround(native.y * t.scale));
    // Pixel rectangles count y from the bottom, textures from the top.
    const int y = t.height - static_cast<int>(std::lround(r.y * t.scale)) - h;
    return {x, y, w, h};
}

}  // namespace

// Without fonts text_ stays null, which Draw checks before it uses it. TextDrawer keeps a pointer
// to the font set, so the set must outlive this object.
SceneDrawer::SceneDrawer(SDL_Renderer* renderer, FontSet* fonts) : renderer_(renderer), pictures_(renderer) {
    if (fonts) text_ = std::make_unique<TextDrawer>(renderer, *fonts);
}

void SceneDrawer::Draw(const World& world) {
    counts_ = {};
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const Camera* camera = Camera::Main(world);
    // A world without a main camera is cleared to black. The background's alpha is not used: the
    // clear is always opaque.
    const SDL_Color bg = ToSdl(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    // DrawImage fills its flat rectangles with this blend mode, so their alpha depends on it being
    // set before the items are drawn.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // List order is painting order: a later item covers an earlier one.
    for (const DrawItem& item : DrawList::Collect(world)) {
        switch (item.kind) {
            case DrawItem::Kind::Picture:
                DrawPicture(item, width, height);
                break;
            case DrawItem::Kind::Mesh:
                DrawMesh(item, height);
                break;
            case DrawItem::Kind::Image:
                DrawImage(item, width, height);
                break;
            case DrawItem::Kind::Label:
                if (text_) {
                    text_->Draw(static_cast<const Label&>(*item.source), item.toScreen, item.rect, height,
                                item.shade, item.alpha);
                    ++counts_.labels;
                }
                break;
        }
    }
    // Runs after the last item, because dropping textures earlier could free one that is still to
    // be drawn. One Draw counts as one frame for the idle limits.
    pictures_.EndFrame();
    if (text_) text_->EndFrame();
}

void SceneDrawer::DrawPicture(const DrawItem& item, int width, int height) {
    const auto& p = static_cast<const PictureRenderer&>(*item.source);
    if (!p.picture || p.color.a <= 0) return;
    const Rect screen = item.toScreen.Map(item.rect);
    // DrawTextured divides by the width and height, so an empty rectangle must not get there.
    if (screen.width <= 0 || screen.height <= 0) return;
    // A negative scale on the object mirrors it as a flip does.
    const Vector2 scale = p.Owner().WorldScale().XY();
    // The two mirrorings cancel out: flipX on an object with scale.x = -2 gives true != true, so
    // the picture is drawn unflipped.
    const bool flipX = p.flipX != (scale.x < 0);
    const bool flipY = p.flipY != (scale.y < 0);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (DrawTextured(*p.picture, Flip(screen, height), flip, p.color, width, height)) ++counts_.pictures;
}

bool SceneDrawer::DrawTextured(const Picture& picture, const SDL_FRect& dst, int flip, const Color& color,
                               int width, int height) {
    const Rect& r = picture.PixelRect();
    if (r.x != 0 || r.y != 0) {
        // A part of a picture made in code: its rectangle of the whole texture.
        const auto t = pictures_.Get(picture, dst.w, dst.h);
        if (!t.texture) return false;
        Tint(t.texture, color);
        const SDL_Rect src = Source(picture, t);
        Copy(t.texture, &src, dst, flip);
        return true;
    }
    // The part of the drawing on screen, in pixels of its texture (from the
    // top-left, before the flip).
    const bool fx = (flip & SDL_FLIP_HORIZONTAL) != 0, fy = (flip & SDL_FLIP_VERTICAL) != 0;
    // Fractions of the drawing that lie on the output. With dst.x = -50, dst.w = 200 and width =
    // 800, u0 = 50 / 200 = 0.25 and u1 = (150 + 50) / 200 = 1. Wholly off screen the range turns
    // round, with u1 below u0.
    float u0 = (std::max(dst.x, 0.0f) - dst.x) / dst.w,
          u1 = (std::min(dst.x + dst.w, static_cast<float>(width)) - dst.x) / dst.w;
    float v0 = (std::max(dst.y, 0.0f) - dst.y) / dst.h,
          v1 = (std::min(dst.y + dst.h, static_cast<float>(height)) - dst.y) / dst.h;
    // A mirrored drawing shows the opposite part of its texture: 0.25..1 becomes 0..0.75. The pair
    // is built from the old values before tie assigns either of them.
    if (fx) std::tie(u0, u1) = std::pair(1 - u1, 1 - u0);
    if (fy) std::tie(v0, v1) = std::pair(1 - v1, 1 - v0);
    // Asked with an empty rectangle just to learn the size of the whole rasterised picture, which
    // the fractions are then multiplied by. The result is a reference, and its sizes are read
    // before the second call runs.
    const auto& tiles = pictures_.GetVisible(picture, dst.w, dst.h, 0, 0, 0, 0);
    if (tiles.width <= 0) return false;
    const auto& shown = pictures_.GetVisible(
        picture, dst.w, dst.h, u0 * static_cast<float>(tiles.width), v0 * static_cast<float>(tiles.height),
        u1 * static_cast<float>(tiles.width), v1 * static_cast<float>(tiles.height));
    // One piece as large as the whole picture needs no joining, so it goes to dst with its
    // fractions of a pixel kept.
    if (shown.pieces.size() == 1 && shown.pieces[0].width == shown.width &&
        shown.pieces[0].height == shown.height) {
        Tint(shown.pieces[0].texture, color);
        Copy(shown.pieces[0].texture, nullptr, dst, flip);
        return true;
    }
    // Whole pixels, as the renderer places the whole texture (its corner
    // and size cut to integers): tiles then meet without a seam, and an
    // unscaled drawing is the same pixels as the texture made whole.
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    // 64 bits because a piece edge is multiplied by the drawn size below: 4096 × 600000 is already
    // more than an int holds.
    const int64_t dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
    const int64_t w = shown.width, h = shown.height;
    for (const auto& piece : shown.pieces) {
        int64_t a = piece.x, b = piece.x + piece.width, c = piece.y, d = piece.y + piece.height;
        // Mirroring moves the piece as well as its content: with w = 1000, the piece 0..128 goes
        // to 872..1000, and Copy flips the pixels inside it.
        if (fx) std::tie(a, b) = std::pair(w - b, w - a);
        if (fy) std::tie(c, d) = std::pair(h - d, h - c);
        // Each edge is scaled by itself, and the size is taken from the difference. Neighbours
        // therefore get the same number for the edge they share: at w = 1000 and dw = 1500, edge
        // 128 lands on 192 for both. Rounding sizes separately would open gaps.
        const auto left = static_cast<float>(x + a * dw / w), right = static_cast<float>(x + b * dw / w);
        const auto top = static_cast<float>(y + c * dh / h), bottom = static_cast<float>(y + d * dh / h);
        Tint(piece.texture, color);
        Copy(piece.texture, nullptr, {left, top, right - left, bottom - top}, flip);
    }
    return true;
}

void SceneDrawer::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, int flip) {
    if (flip == 0)
        SDL_RenderCopyF(renderer_, texture, src, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SceneDrawer::DrawMesh(const DrawItem& item, int height) {
    const auto& m = static_cast<const MeshDisplay&>(*item.source);
    if (!m.mesh || !m.mesh->IsValid() || m.mesh->IsEmpty() || m.color.a <= 0) return;
    const Mesh& mesh = *m.mesh;
    std::vector<SDL_Vertex> vertices(mesh.vertices.size());
    Rect bounds{};
    bool first = true;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 w = m.WorldVertex(mesh.vertices[i]);
        const Vector2 s = item.toScreen.Apply({w.x, w.y});
        vertices[i].position = {s.x, static_cast<float>(height) - s.y};
        vertices[i].color = ToSdl(m.color);
        // Mesh v counts from the bottom and SDL's from the top, so v = 0 reads the texture's last
        // row.
        if (!mesh.uv.empty()) vertices[i].tex_coord = {mesh.uv[i].x, 1 - mesh.uv[i].y};
        // The first vertex starts the bounds. Growing them from the zero rectangle would take in
        // the screen corner, and a mesh at x 300..400 would count as 400 wide instead of 100.
        if (first) {
            bounds = {s.x, s.y, 0, 0};
            first = false;
        } else {
            // The far edges are taken before x and y move, since they are derived from them: x 10
            // with width 20 and a vertex at 5 keeps the edge at 30 and gives width 25.
            const float x1 = std::max(bounds.x + bounds.width, s.x);
            const float y1 = std::max(bounds.y + bounds.height, s.y);
            bounds.x = std::min(bounds.x, s.x);
            bounds.y = std::min(bounds.y, s.y);
            bounds.width = x1 - bounds.x;
            bounds.height = y1 - bounds.y;
        }
    }
    SDL_Texture* texture = nullptr;
    if (m.picture && !mesh.uv.empty()) {
        // Rasterised about as large as the mesh is drawn.
        const auto t = pictures_.Get(*m.picture, std::max(bounds.width, 1.0f), std::max(bounds.height, 1.0f));
        texture = t.texture;
        if (texture) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
    }
    // With no texture, because there is no picture, no uv or an unreadable file, the triangles are
    // filled with the vertex colours alone.
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                       mesh.triangles.data(), static_cast<int>(mesh.triangles.size()));
    ++counts_.meshes;
}

void SceneDrawer::DrawImage(const DrawItem& item, int width, int height) {
    const auto& image = static_cast<const Image&>(*item.source);
    // Shade darkens only the colour channels; alpha alone decides how transparent the image is.
    const Color color{image.color.r * item.shade, image.color.g * item.shade, image.color.b * item.shade,
                      image.color.a * item.alpha};
    if (color.a <= 0) return;
    const Rect screen = item.toScreen.Map(item.rect);
    if (screen.width <= 0 || screen.height <= 0) return;
    const SDL_FRect dst = Flip(screen, height);
    if (image.picture) {
        // A picture without a texture leaves its rectangle unpainted and uncounted; it does not
        // fall back to the flat fill.
        if (!DrawTextured(*image.picture, dst, 0, color, width, height)) return;
    } else {
        const SDL_Color c = ToSdl(color);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
    }
    ++counts_.images;
}

}  // namespace fp
