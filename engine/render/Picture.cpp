/*
 * Turns a resource path into a shared picture by parsing a header out of the file's bytes, without
 * drawing anything. Load resolves the path, looks in a process-wide map keyed by the resolved
 * file, and on a miss reads, parses and stores. A file without a usable size is logged but not
 * stored, so the next Load reads it again. The JSON functions write a picture as its path and read
 * it back through Load.
 */
#include "engine/render/Picture.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SvgRoot.hpp"

namespace fp {

// A scale that is zero, negative, infinite or NaN falls back to the default, so WorldSize never
// divides by zero.
Picture::Picture(std::string path, std::string file, Rect pixelRect, float pixelsPerUnit, Vector2 pivot)
    : path_(std::move(path)),
      file_(std::move(file)),
      rect_(pixelRect),
      pixelsPerUnit_(std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit
                                                                       : kDefaultPixelsPerUnit),
      pivot_(pivot) {}

namespace {

struct Header {
    Vector2 size{};
    float pixelsPerUnit = Picture::kDefaultPixelsPerUnit;
    Vector2 pivot{0.5f, 0.5f};
};

std::optional<Header> ReadSvgHeader(std::string_view text) {
    const auto root = ReadSvgRoot(text);
    if (!root) return std::nullopt;
    const auto& attrs = root->attributes;
    auto attr = [&](std::string_view name) -> std::optional<std::string_view> {
        auto it = attrs.find(name);
        if (it == attrs.end()) return std::nullopt;
        return std::string_view(it->second);
    };
    Header h;
    // Plain floats with flags: g++ 12 at -O2 takes an optional<float> here
    // for used uninitialised.
    float w = 0, ht = 0;
    bool hasW = false, hasH = false;
    // A width that ParseSvgLength rejects, such as a percentage, counts as absent and leaves the
    // side to the viewBox.
    if (auto a = attr("width")) {
        if (auto v = ParseSvgLength(*a)) w = *v, hasW = true;
    }
    if (auto a = attr("height")) {
        if (auto v = ParseSvgLength(*a)) ht = *v, hasH = true;
    }
    // Only the missing side is filled: width 50 with a viewBox of 0 0 200 100 gives 50 x 100.
    if ((!hasW || !hasH) && attr("viewBox")) {
        std::string box(*attr("viewBox"));
        for (char& c : box)
            if (c == ',') c = ' ';
        std::string_view s(box);
        // The order matters: each call takes its number off the front of s, so the four come out
        // as they stand in the text.
        auto x = ParseSvgNumber(s), y = ParseSvgNumber(s), vw = ParseSvgNumber(s), vh = ParseSvgNumber(s);
        if (x && y && vw && vh) {
            if (!hasW) w = *vw, hasW = true;
            if (!hasH) ht = *vh, hasH = true;
        }
    }
    if (!hasW || !hasH) return std::nullopt;
    // The rasteriser makes a surface of whole pixels, cutting fractions off.
    h.size = {std::floor(w), std::floor(ht)};
    if (auto ppu = attr("data-pixels-per-unit")) {
        std::string_view s = *ppu;
        if (auto v = ParseSvgNumber(s); v && *v > 0) h.pixelsPerUnit = *v;
    }
    if (auto pivot = attr("data-pivot")) {
        std::string p(*pivot);
        for (char& c : p)
            if (c == ',') c = ' ';
        std::string_view s(p);
        auto px = ParseSvgNumber(s), py = ParseSvgNumber(s);
        // Both numbers or neither: a lone one keeps the centre. Values outside 0..1 are taken as
        // they are.
        if (px && py) h.pivot = {*px, *py};
    }
    return h;
}

std::optional<Header> ReadPngHeader(std::string_view bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The height, the last field read, ends at byte 24.
    if (bytes.size() < 24) return std::nullopt;
    for (int i = 0; i < 8; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return std::nullopt;
    }
    if (bytes.substr(12, 4) != "IHDR") return std::nullopt;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // Most significant byte first: 00 00 01 00 gives 256. The cast keeps bytes above 127 from
        // being sign-extended.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    Header h;
    h.size = {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
    return h;
}

// A file over the limit gives nothing at all, not its first part, and an empty file gives an empty
// string.
std::optional<std::string> ReadFile(const std::string& file, std::uintmax_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[8192];
    // The last block usually comes up short, which makes read fail; gcount still tells how many
    // bytes arrived, so they are kept.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > limit) return std::nullopt;
    }
    return bytes;
}

std::map<std::string, std::shared_ptr<Picture>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Picture>, std::less<>> c;
    return c;
}

}  // namespace

std::optional<std::string> Pictures::ReadSvg(const std::string& file) {
    return ReadFile(file, kMaxSvgBytes);
}

std::shared_ptr<Picture> Pictures::Load(std::string_view path) {
    const auto resolved = Assets::Resolve(path, {".svg", ".png"});
    if (!resolved) return nullptr;
    // Keyed by the file, so a test that moves the asset root never sees a
    // picture of another root.
    const std::string file = resolved->string();
    auto& cache = Cache();
    if (auto it = cache.find(file); it != cache.end()) return it->second;

    const bool svg = resolved->extension() == ".svg";
    const auto bytes = ReadFile(file, svg ? Pictures::kMaxSvgBytes : 64);
    std::optional<Header> header;
    if (bytes) header = svg ? ReadSvgHeader(*bytes) : ReadPngHeader(*bytes);
    if (!header || header->size.x < 1 || header->size.y < 1) {
        Log::Error("picture {} has no readable size", std::string(path));
        return nullptr;
    }
    auto picture =
        std::make_shared<Picture>(std::string(path), file, Rect{0, 0, header->size.x, header->size.y},
                                  header->pixelsPerUnit, header->pivot);
    // The first path stays with the entry: a second path that resolves to the same file gets a
    // picture whose Path() is the first one.
    cache.emplace(file, picture);
    return picture;
}

// Pictures still held elsewhere live on, but a later Load makes a new object for the same file.
void Pictures::ClearCache() {
    Cache().clear();
}

void to_json(nlohmann::json& j, const std::shared_ptr<Picture>& picture) {
    j = picture ? nlohmann::json(picture->Path()) : nlohmann::json(nullptr);
}

// A value of the wrong type throws, while a path that loads nothing only leaves the field null.
void from_json(const nlohmann::json& j, std::shared_ptr<Picture>& picture) {
    if (j.is_null()) {
        picture = nullptr;
        return;
    }
    if (!j.is_string()) throw std::invalid_argument("a picture is named by its resource path");
    picture = Pictures::Load(j.get_ref<const std::string&>());
    if (!picture) Log::Debug("no picture {}", j.get_ref<const std::string&>());
}

}  // namespace fp
