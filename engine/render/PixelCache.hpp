// Rasterised pictures kept on disk between runs, so that a later start
// decodes what an earlier one rasterised. An entry is a block of 32-bit
// pixels keyed by the picture's content (a hash of its file's bytes, so an
// edited picture never meets the pixels of its old version), the size it
// was rasterised at and the block's place in it. An entry that is missing,
// cut short or damaged (its checksum differs) reads as missing and is
// removed; the caller rasterises again and stores the result anew.
//
// Files live in <cache folder>/pictures/, one per entry; they are written
// to a temporary name and renamed, without a sync: a file lost or torn by a
// crash is only work to redo, and the checksum tells it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

struct PixelKey {
    uint64_t content = 0;  // PixelCache::Hash of the picture file's bytes
    int wholeWidth = 0;    // pixels of the whole rasterised picture
    int wholeHeight = 0;
    int x = 0;  // the block, in those pixels, from the top-left
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelKey&) const = default;
};

class PixelCache {
public:
    // Bumped whenever the file layout or the rasteriser's output changes.
    static constexpr uint32_t kVersion = 1;

    // The folder of entries: <Paths::CacheFolder()>/pictures.
    PixelCache();
    explicit PixelCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    struct Pixels {
        uint32_t format = 0;           // the pixel format code the storer gave (SDL's)
        std::vector<uint32_t> pixels;  // width × height, rows top to bottom
    };
    std::optional<Pixels> Load(const PixelKey& key) const;
    // `pitch` bytes from one row of `pixels` to the next. False when it
    // could not be written (the cache is then just colder).
    bool Store(const PixelKey& key, uint32_t format, const void* pixels, int pitch) const;

    std::filesystem::path FileOf(const PixelKey& key) const;
    const std::filesystem::path& Folder() const { return folder_; }

    // A 64-bit hash of the bytes (not cryptographic: it tells versions of
    // a file and damaged blocks apart).
    static uint64_t Hash(std::string_view bytes);

private:
    std::filesystem::path folder_;
};

}  // namespace fp
