/*
 * Turns pictures into SDL textures at about the size they are drawn, and drops those left unused.
 * Get and GetVisible both go through Find, which keys the textures by file, scale step and tiling.
 * A whole picture is made there at once by MakeWhole; a large SVG gets an empty grid that
 * GetVisible fills through MakeTiles, only where it is seen. SVG pixels come from the pixel cache
 * when it has them and are rasterised and stored otherwise. Each use stamps a tile with frame_,
 * which EndFrame compares and then advances, so it belongs at the end of every frame.
 */
#include "engine/sdl/PictureTextures.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/SvgRoot.hpp"

namespace fp {

namespace {

// Neighbouring steps differ by a factor of about 1.19, so a picture that grows smoothly is redrawn
// at a few sizes, not at each one.
constexpr float kStepsPerDoubling = 4;

// Rounds up, so the texture is scaled down rather than up when drawn: 1 gives step 0, 1.5 gives 3
// and 2 gives 4. The small subtraction keeps an exact step from slipping to the next through float
// error. Zero, negative and non-finite scales count as step 0, the native size.
int ScaleStep(float scale) {
    if (!std::isfinite(scale) || scale <= 0) return 0;
    return static_cast<int>(std::ceil(std::log2(scale) * kStepsPerDoubling - 1e-4f));
}

// The match is case-sensitive; any other ending goes to IMG_Load as a plain image.
bool IsSvg(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
}

// The stream reads the SVG bytes in place, so they must live through the call. Callers compare the
// surface's size with what they asked for.
SDL_Surface* Rasterise(std::string_view svg, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

}  // namespace

PictureTextures::PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

PictureTextures::PictureTextures(SDL_Renderer* renderer, PixelCache cache)
    : renderer_(renderer), cache_(std::move(cache)) {}

// The renderer must still exist here, because SDL destroys a renderer's textures along with it.
PictureTextures::~PictureTextures() {
    for (auto& [key, s] : textures_)
        for (auto& [index, tile] : s.tiles)
            if (tile.texture) SDL_DestroyTexture(tile.texture);
}

// A scale of 1.5 gives step 3, which is about 1.68.
float PictureTextures::RoundScale(float scale) {
    return std::exp2(static_cast<float>(ScaleStep(scale)) / kStepsPerDoubling);
}

size_t PictureTextures::Count() const {
    size_t n = 0;
    for (const auto& [key, s] : textures_) n += s.tiles.size();
    return n;
}

// Reads and hashes a file on the first request only; later calls return the stored entry, even if
// the read failed. Whether FrameSvg can handle the file is tried out on a single pixel of a 2x2
// picture.
const PictureTextures::Source& PictureTextures::SourceOf(const std::string& file) {
    auto [it, added] = sources_.try_emplace(file);
    Source& s = it->second;
    if (!added) return s;
    s.svg = IsSvg(file);
    if (!s.svg) return s;
    if (auto bytes = Pictures::ReadSvg(file)) {
        s.read = true;
        s.bytes = std::move(*bytes);
        s.hash = PixelCache::Hash(s.bytes);
        s.frameable = FrameSvg(s.bytes, 2, 2, 0, 0, 1, 1).has_value();
    }
    return s;
}

// Find checks failed_ first, so a bad file is logged once and not decoded again each frame.
void PictureTextures::Fail(const std::string& file) {
    Log::Error("picture {} cannot be drawn: {}", file, SDL_GetError());
    failed_.emplace(file, true);
}

// The surface only wraps the caller's pixels and the texture copies them, so they need to last
// just for this call. Linear filtering smooths the remaining scaling between two steps.
SDL_Texture* PictureTextures::FromPixels(const void* pixels, int width, int height, int pitch,
                                         uint32_t format) {
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(pixels), width, height, 32, pitch, format);
    if (!view) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, view);
    SDL_FreeSurface(view);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SDL_Texture* PictureTextures::MakeWhole(const std::string& file, const Picture& picture, Sized& s) {
    const Source& src = SourceOf(file);
    SDL_Surface* surface = nullptr;
    if (src.svg) {
        if (!src.read) return nullptr;
        // The key uses a hash of the file's contents, so an edited SVG does not pick up its old
        // pixels.
        const PixelKey key{src.hash, s.width, s.height, 0, 0, s.width, s.height};
        if (auto cached = cache_.Load(key)) {
            // If no texture comes of the cached pixels, the code goes on to rasterise.
            if (SDL_Texture* t =
                    FromPixels(cached->pixels.data(), s.width, s.height, s.width * 4, cached->format))
                return t;
        }
        surface = Rasterise(src.bytes, s.width, s.height);
        // Stored only at exactly the key's size, since a cached entry is read back with rows of
        // s.width * 4 bytes.
        if (surface && surface->w == s.width && surface->h == s.height && !SDL_MUSTLOCK(surface))
            cache_.Store(key, surface->format->format, surface->pixels, surface->pitch);
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The surface's real size replaces the estimate from Find, and the scale follows from it.
    s.width = surface->w;
    s.height = surface->h;
    s.scale = static_cast<float>(s.width) / std::max(picture.PixelSize().x, 1.0f);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Returns the entry for this size, making it if needed, or nullptr for a picture that has no file
// or has failed. EndFrame may erase the entry, so the pointer is for use within the frame.
PictureTextures::Sized* PictureTextures::Find(const Picture& picture, float drawnWidth, float drawnHeight,
                                              bool allowTiles) {
    const std::string& file = picture.File();
    if (file.empty() || failed_.contains(file)) return nullptr;
    const Vector2 native = picture.PixelSize();
    const bool svg = IsSvg(file);
    int step = 0;
    if (svg) {
        // The larger ratio wins, so neither side is stretched: 100x50 drawn at 150x100 gives 2,
        // not 1.5.
        const float wanted =
            std::max(drawnWidth / std::max(native.x, 1.0f), drawnHeight / std::max(native.y, 1.0f));
        // Never larger than the renderer's largest texture side.
        const float most = static_cast<float>(kMaxSide) / std::max({native.x, native.y, 1.0f});
        // ScaleStep rounds up, so one step less is sure to stay under the limit: a limit of 8 is
        // step 12, and 11 gives about 6.7. The floor of 1/64 keeps a drawn size of zero from
        // counting as step 0, which would make the picture at full size.
        step = std::min(ScaleStep(std::max(wanted, 1.0f / 64)), ScaleStep(most) - 1);
    }
    const float scale = svg ? std::exp2(static_cast<float>(step) / kStepsPerDoubling) : 1.0f;
    const int width = std::max(1, static_cast<int>(std::ceil(native.x * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(native.y * scale)));
    // SourceOf comes last, so the file is not read for this test unless the cheaper conditions
    // hold.
    const bool tiled = allowTiles && svg && static_cast<long>(width) * height > kTiledArea &&
                       picture.PixelRect().x == 0 && picture.PixelRect().y == 0 && SourceOf(file).frameable;
    // Tiling is part of the key because Get may need the same picture whole at a step where
    // GetVisible has it in tiles.
    const Key key{file, step, tiled};
    if (auto it = textures_.find(key); it != textures_.end()) return &it->second;

    Sized s;
    s.width = width;
    s.height = height;
    s.scale = static_cast<float>(width) / std::max(native.x, 1.0f);
    s.tiled = tiled;
    if (tiled) {
        // Rounded up: a single pixel beyond a full tile adds another column.
        s.columns = (width + kTile - 1) / kTile;
        s.rows = (height + kTile - 1) / kTile;
    } else {
        SDL_Texture* texture = MakeWhole(file, picture, s);
        if (!texture) {
            Fail(file);
            return nullptr;
        }
        // A whole picture is stored as tile 0, so counting, ageing and destruction work the same
        // for both kinds.
        s.tiles[0] = Tile{texture, frame_};
    }
    return &textures_.emplace(key, std::move(s)).first->second;
}

// Makes the absent tiles in columns c0 to c1 and rows r0 to r1, both ends included. After a
// failure some may still be absent, so the caller has to look each one up.
void PictureTextures::MakeTiles(const std::string& file, Sized& s, int c0, int r0, int c1, int r1) {
    const Source& src = SourceOf(file);
    auto keyOf = [&](int c, int r) {
        const int x = c * kTile, y = r * kTile;
        return PixelKey{
            src.hash, s.width, s.height, x, y, std::min(kTile, s.width - x), std::min(kTile, s.height - y)};
    };
    // Decoded from the cache where it has them; the rest in one pass over
    // the rectangle around them.
    int m0 = s.columns, n0 = s.rows, m1 = -1, n1 = -1;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const int index = c + r * s.columns;
            if (s.tiles.contains(index)) continue;
            const PixelKey key = keyOf(c, r);
            if (auto cached = cache_.Load(key)) {
                if (SDL_Texture* t = FromPixels(cached->pixels.data(), key.width, key.height, key.width * 4,
                                                cached->format)) {
                    s.tiles[index] = Tile{t, frame_};
                    continue;
                }
            }
            // Grows the rectangle around the tiles still to draw: (1, 0) and (3, 2) give columns 1
            // to 3 and rows 0 to 2, nine tiles in one pass.
            m0 = std::min(m0, c), m1 = std::max(m1, c), n0 = std::min(n0, r), n1 = std::max(n1, r);
        }
    }
    // m1 is still -1 when each tile was present or came from the cache.
    if (m1 < 0) return;
    const int x = m0 * kTile, y = n0 * kTile;
    // The last column and row end at the picture's edge, so they may be narrower than a tile.
    const int w = std::min(s.width, (m1 + 1) * kTile) - x;
    const int h = std::min(s.height, (n1 + 1) * kTile) - y;
    const auto framed = FrameSvg(src.bytes, s.width, s.height, x, y, w, h);
    SDL_Surface* surface = framed ? Rasterise(*framed, w, h) : nullptr;
    // The offsets below rely on this exact size and on pixels readable without a lock. A failure
    // here marks the whole file as failed, not just these tiles.
    if (!surface || surface->w != w || surface->h != h || SDL_MUSTLOCK(surface)) {
        if (surface) SDL_FreeSurface(surface);
        Fail(file);
        return;
    }
    const uint32_t format = surface->format->format;
    for (int r = n0; r <= n1; ++r) {
        for (int c = m0; c <= m1; ++c) {
            const int index = c + r * s.columns;
            // The rectangle can cover tiles that already exist; overwriting one would leak its
            // texture.
            if (s.tiles.contains(index)) continue;
            const PixelKey key = keyOf(c, r);
            // Points at the tile's top left pixel inside the shared surface, at 4 bytes per pixel.
            // Rows are still a full surface pitch apart, so that pitch is passed on with it.
            const auto* at = static_cast<const unsigned char*>(surface->pixels) +
                             (key.y - y) * surface->pitch + (key.x - x) * 4;
            SDL_Texture* t = FromPixels(at, key.width, key.height, surface->pitch, format);
            if (!t) continue;
            s.tiles[index] = Tile{t, frame_};
            cache_.Store(key, format, at, surface->pitch);
        }
    }
    SDL_FreeSurface(surface);
}

PictureTextures::Texture PictureTextures::Get(const Picture& picture, float drawnWidth, float drawnHeight) {
    Sized* s = Find(picture, drawnWidth, drawnHeight, false);
    if (!s) return {};
    // Find was asked for no tiling, so the first entry is the whole picture.
    Tile& whole = s->tiles.begin()->second;
    whole.lastUsed = frame_;
    return {whole.texture, s->width, s->height, s->scale};
}

// The rectangle is in pixels of the scaled texture. The result lives in the entry and is
// overwritten by the next call for the same picture and step, so it should be drawn before then.
const PictureTextures::Tiles& PictureTextures::GetVisible(const Picture& picture, float drawnWidth,
                                                          float drawnHeight, float x0, float y0, float x1,
                                                          float y1) {
    static const Tiles kNone;
    Sized* found = Find(picture, drawnWidth, drawnHeight, true);
    if (!found) return kNone;
    Sized& s = *found;
    s.visible.width = s.width;
    s.visible.height = s.height;
    s.visible.scale = s.scale;
    s.visible.pieces.clear();
    if (!s.tiled) {
        Tile& whole = s.tiles.begin()->second;
        whole.lastUsed = frame_;
        s.visible.pieces.push_back({whole.texture, 0, 0, s.width, s.height});
        return s.visible;
    }
    // A start beyond the right or bottom edge gives count, which is greater than any last index
    // and so selects nothing.
    auto first = [](float v, int count) {
        return std::clamp(static_cast<int>(std::floor(v / kTile)), 0, count);
    };
    // The end is exclusive: an edge lying exactly at 2 * kTile gives tile 1 and does not pull in
    // tile 2.
    auto last = [](float v, int count) {
        return std::clamp(static_cast<int>(std::ceil(v / kTile)) - 1, -1, count - 1);
    };
    const int c0 = first(x0, s.columns), c1 = last(x1, s.columns);
    const int r0 = first(y0, s.rows), r1 = last(y1, s.rows);
    if (c0 > c1 || r0 > r1) return s.visible;
    MakeTiles(picture.File(), s, c0, r0, c1, r1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            auto it = s.tiles.find(c + r * s.columns);
            // A tile that could not be made is left out, and the others are still drawn.
            if (it == s.tiles.end()) continue;
            it->second.lastUsed = frame_;
            const int x = c * kTile, y = r * kTile;
            s.visible.pieces.push_back(
                {it->second.texture, x, y, std::min(kTile, s.width - x), std::min(kTile, s.height - y)});
        }
    }
    return s.visible;
}

void PictureTextures::EndFrame() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        auto& tiles = it->second.tiles;
        for (auto t = tiles.begin(); t != tiles.end();) {
            // A tile used in this frame has age 0; it goes once its age exceeds kIdleFrames.
            if (frame_ - t->second.lastUsed > kIdleFrames) {
                SDL_DestroyTexture(t->second.texture);
                t = tiles.erase(t);
            } else {
                ++t;
            }
        }
        // An entry without tiles is dropped as well, so the whole pictures that remain have their
        // tile 0, which Get and GetVisible take unchecked.
        it = tiles.empty() ? textures_.erase(it) : std::next(it);
    }
    ++frame_;
}

}  // namespace fp
