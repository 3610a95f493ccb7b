/*
 * Keeps pixel blocks as checksummed files and gives them back only when header and pixels both
 * match. Store packs the rows, hashes them, writes a temporary file and renames it to the name
 * FileOf derives from the key. Load opens that same name, compares the header with the key and
 * hashes the pixels again. The two share the Header layout, so a change to it needs a new
 * kVersion. File errors come back as nullopt or false.
 */
#include "engine/render/PixelCache.hpp"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"

namespace fp {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'F', 'P', 'P', 'X', 'L', 'S', '\r', '\n'};

// The file: magic, version, the key, the format, the checksum of the
// pixels, then the pixels; little-endian as the machine holds them.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t format;
    uint64_t content;
    int32_t wholeWidth, wholeHeight, x, y, width, height;
    uint64_t checksum;
};
// The fields add up to 56 bytes, so there is no padding and the struct can be written and read as
// raw bytes.
static_assert(sizeof(Header) == 56);

constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMul2 = 0xC2B2AE3D27D4EB4Full;

// Rotating h at each step makes the result depend on the order of the words, not just on their
// values.
uint64_t Mix(uint64_t h, uint64_t word) {
    word *= kMul2;
    word = (word << 31) | (word >> 33);
    h ^= word * kMul1;
    return ((h << 27) | (h >> 37)) * 5 + 0x52DCE729;
}

uint64_t Finish(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

uint64_t HashBytes(const unsigned char* p, size_t n) {
    // The length is part of the seed, so blocks that differ only in trailing zero bytes start from
    // different values although the tail is padded with zeros.
    uint64_t h = kMul1 ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        h = Mix(h, w);
    }
    uint64_t tail = 0;
    // Copies the 0 to 7 bytes left over: 20 bytes make two whole words and a tail of 4.
    std::memcpy(&tail, p + i, n - i);
    return Finish(Mix(h, tail));
}

// The limit keeps a block within 2^28 pixels, or 1 GiB, and width * 4 within an int.
bool Valid(const PixelKey& k) {
    return k.width > 0 && k.height > 0 && k.width <= 16384 && k.height <= 16384;
}

}  // namespace

PixelCache::PixelCache() : folder_(Paths::CacheFolder() / "pictures") {}

uint64_t PixelCache::Hash(std::string_view bytes) {
    return HashBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Every field of the key is in the name, so different keys never share a file. The version is not:
// Load finds an entry of another version here and removes it.
fs::path PixelCache::FileOf(const PixelKey& k) const {
    return folder_ / fmt::format("{:016x}-{}x{}-{}-{}-{}x{}.px", k.content, k.wholeWidth, k.wholeHeight, k.x,
                                 k.y, k.width, k.height);
}

std::optional<PixelCache::Pixels> PixelCache::Load(const PixelKey& key) const {
    if (!Valid(key)) return std::nullopt;
    const fs::path file = FileOf(key);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    Pixels out;
    Header h{};
    // The count comes from the checked key, so a damaged header cannot ask for a huge allocation.
    const size_t count = static_cast<size_t>(key.width) * static_cast<size_t>(key.height);
    bool ok = std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
              h.version == kVersion && h.content == key.content && h.wholeWidth == key.wholeWidth &&
              h.wholeHeight == key.wholeHeight && h.x == key.x && h.y == key.y && h.width == key.width &&
              h.height == key.height;
    if (ok) {
        out.format = h.format;
        out.pixels.resize(count);
        // The read must end exactly at the end of the file, so extra bytes are refused just as
        // missing ones are.
        ok = std::fread(out.pixels.data(), sizeof(uint32_t), count, f) == count && std::fgetc(f) == EOF &&
             HashBytes(reinterpret_cast<const unsigned char*>(out.pixels.data()), count * 4) == h.checksum;
    }
    std::fclose(f);
    if (!ok) {
        Log::Debug("picture cache: {} is damaged; made again", file.string());
        std::error_code ec;
        fs::remove(file, ec);
        return std::nullopt;
    }
    return out;
}

bool PixelCache::Store(const PixelKey& key, uint32_t format, const void* pixels, int pitch) const {
    // Valid comes first, so that key.width * 4 cannot overflow. A negative pitch is refused too.
    if (!Valid(key) || !pixels || pitch < key.width * 4) return false;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path file = FileOf(key);
    // The process id keeps two processes that store the same key out of each other's temporary
    // file; staying in the same folder lets the rename replace the entry in one step.
    const fs::path temp = fs::path(file).concat(fmt::format(".{}.tmp", ::getpid()));
    // Padding between rows is dropped: width 3 with pitch 16 copies 12 bytes a row.
    std::vector<uint32_t> block(static_cast<size_t>(key.width) * static_cast<size_t>(key.height));
    const auto* rows = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < key.height; ++y)
        std::memcpy(block.data() + static_cast<size_t>(y) * static_cast<size_t>(key.width),
                    rows + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    static_cast<size_t>(key.width) * 4);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.format = format;
    h.content = key.content;
    h.wholeWidth = key.wholeWidth;
    h.wholeHeight = key.wholeHeight;
    h.x = key.x;
    h.y = key.y;
    h.width = key.width;
    h.height = key.height;
    h.checksum = HashBytes(reinterpret_cast<const unsigned char*>(block.data()), block.size() * 4);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(&h, sizeof h, 1, f) == 1 &&
              std::fwrite(block.data(), sizeof(uint32_t), block.size(), f) == block.size();
    // Buffered data may fail to reach the file only at the close, so its result counts; fclose
    // stands first so that it runs even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(temp, file, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        Log::Debug("picture cache: {} not written", file.string());
    }
    return ok;
}

}  // namespace fp
