// Textures of pictures for one renderer. An SVG picture is rasterised
// through SDL2_image at the size it is drawn at, rounded up to a step of
// about 19 % (2^(1/4)) of its own size, so a picture that grows in a tween
// is rasterised a handful of times, not every frame; a PNG is loaded once.
//
// A picture rasterised larger than kTiledArea pixels is made in tiles of
// kTile × kTile, each when it first comes into view (a pond wider than
// the screen costs only its visible part on the first frame); the missing
// tiles of one drawing are rasterised together in one pass.
//
// Every rasterised SVG picture or tile is also kept in the PixelCache and
// decoded from it on later starts instead of being rasterised again.
// Textures not drawn for kIdleFrames frames are dropped at EndFrame.
// Main thread only; must be dropped before its renderer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/PixelCache.hpp"
#include "engine/sdl/SdlTypes.hpp"

namespace fp {

class Picture;

class PictureTextures {
public:
    static constexpr uint64_t kIdleFrames = 300;
    static constexpr int kMaxSide = 4096;         // pixels
    static constexpr int kTiledArea = 512 * 512;  // pixels
    static constexpr int kTile = 128;             // pixels

    // The cache in the user's cache folder (Paths::CacheFolder()).
    explicit PictureTextures(SDL_Renderer* renderer);
    PictureTextures(SDL_Renderer* renderer, PixelCache cache);
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;  // pixels of the texture
        int height = 0;
        float scale = 1;  // texture pixels per picture pixel
    };
    // The picture's texture, whole, for drawing it `drawnWidth` ×
    // `drawnHeight` screen pixels large; texture nullptr when its file
    // cannot be read (logged once per file).
    Texture Get(const Picture& picture, float drawnWidth, float drawnHeight);

    // A part of a picture's texture: `texture` holds its pixels x, y,
    // width, height (from the top-left) of the picture rasterised whole at
    // `Tiles::width` × `Tiles::height`.
    struct Piece {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Tiles {
        int width = 0;  // pixels of the whole rasterised picture
        int height = 0;
        float scale = 1;  // those pixels per picture pixel
        std::vector<Piece> pieces;
    };
    // The pieces of the picture drawn `drawnWidth` × `drawnHeight` large that
    // cover the rectangle x0..x1, y0..y1 of those pixels (from the top-left;
    // the part on screen): the whole texture for a picture not made in
    // tiles. No pieces when its file cannot be read.
    const Tiles& GetVisible(const Picture& picture, float drawnWidth, float drawnHeight, float x0, float y0,
                            float x1, float y1);

    // The step a drawing scale is rounded up to (exposed for tests).
    static float RoundScale(float scale);

    void EndFrame();
    size_t Count() const;  // textures held

private:
    struct Tile {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    struct Sized {
        int width = 0, height = 0;
        float scale = 1;
        bool tiled = false;
        int columns = 1, rows = 1;
        std::map<int, Tile> tiles;  // column + row × columns → texture
        Tiles visible;              // the last GetVisible's answer
    };
    struct Source {
        bool read = false;
        bool svg = false;
        bool frameable = false;  // can be rasterised a tile at a time
        std::string bytes;
        uint64_t hash = 0;
    };
    using Key = std::tuple<std::string, int, bool>;  // file, scale step, in tiles

    Sized* Find(const Picture& picture, float drawnWidth, float drawnHeight, bool allowTiles);
    const Source& SourceOf(const std::string& file);
    // Makes the missing tiles of `s` among columns c0..c1, rows r0..r1.
    void MakeTiles(const std::string& file, Sized& s, int c0, int r0, int c1, int r1);
    SDL_Texture* MakeWhole(const std::string& file, const Picture& picture, Sized& s);
    SDL_Texture* FromPixels(const void* pixels, int width, int height, int pitch, uint32_t format);
    void Fail(const std::string& file);

    SDL_Renderer* renderer_;
    PixelCache cache_;
    std::map<Key, Sized> textures_;
    std::map<std::string, Source> sources_;
    std::map<std::string, bool> failed_;
    uint64_t frame_ = 0;
};

}  // namespace fp
