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

namespace fp {

Picture::Picture(std::string path, std::string file, Rect pixelRect, float pixelsPerUnit, Vector2 pivot)
    : path_(std::move(path)),
      file_(std::move(file)),
      rect_(pixelRect),
      pixelsPerUnit_(std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit
                                                                       : kDefaultPixelsPerUnit),
      pivot_(pivot) {}

namespace {

// Pictures are small text or header reads; a file beyond this is not one of ours.
constexpr std::uintmax_t kMaxSvgBytes = 16u << 20;

struct Header {
    Vector2 size{};
    float pixelsPerUnit = Picture::kDefaultPixelsPerUnit;
    Vector2 pivot{0.5f, 0.5f};
};

std::optional<float> ParseNumber(std::string_view& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || !std::isfinite(v)) return std::nullopt;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return v;
}

// An SVG length in pixels at 96 dpi; none for percentages, em and the like.
std::optional<float> ParseLength(std::string_view s) {
    auto v = ParseNumber(s);
    if (!v) return std::nullopt;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    float perUnit = 0;
    if (s.empty() || s == "px")
        perUnit = 1;
    else if (s == "pt")
        perUnit = 96.0f / 72.0f;
    else if (s == "pc")
        perUnit = 16;
    else if (s == "mm")
        perUnit = 96.0f / 25.4f;
    else if (s == "cm")
        perUnit = 96.0f / 2.54f;
    else if (s == "in")
        perUnit = 96;
    else
        return std::nullopt;
    return *v * perUnit;
}

// The attribute text of the root <svg> element (between "<svg" and ">"),
// skipping the XML declaration, comments and a doctype before it.
std::optional<std::string_view> RootSvgTag(std::string_view text) {
    size_t at = 0;
    while (true) {
        at = text.find('<', at);
        if (at == std::string_view::npos) return std::nullopt;
        std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            const size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 3;
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            const size_t end = text.find('>', at);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 1;
            continue;
        }
        if (!rest.starts_with("<svg") || rest.size() < 5) return std::nullopt;
        const char next = rest[4];
        if (!std::isspace(static_cast<unsigned char>(next)) && next != '>' && next != '/')
            return std::nullopt;
        // The tag ends at the first '>' outside a quoted value.
        char quote = 0;
        for (size_t i = 4; i < rest.size(); ++i) {
            const char c = rest[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return rest.substr(4, i - 4);
            }
        }
        return std::nullopt;
    }
}

std::map<std::string, std::string, std::less<>> ParseAttributes(std::string_view tag) {
    std::map<std::string, std::string, std::less<>> out;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    };
    while (true) {
        skipSpace();
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != '/' &&
               !std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i == nameStart) {
            if (i < tag.size()) {
                ++i;  // a stray '/' or '='
                continue;
            }
            break;
        }
        const std::string name(tag.substr(nameStart, i - nameStart));
        skipSpace();
        if (i >= tag.size() || tag[i] != '=') continue;  // an attribute without a value
        ++i;
        skipSpace();
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) break;
        const char quote = tag[i++];
        const size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos) break;
        out.emplace(name, std::string(tag.substr(i, valueEnd - i)));
        i = valueEnd + 1;
    }
    return out;
}

std::optional<Header> ReadSvgHeader(std::string_view text) {
    const auto tag = RootSvgTag(text);
    if (!tag) return std::nullopt;
    const auto attrs = ParseAttributes(*tag);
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
    if (auto a = attr("width")) {
        if (auto v = ParseLength(*a)) w = *v, hasW = true;
    }
    if (auto a = attr("height")) {
        if (auto v = ParseLength(*a)) ht = *v, hasH = true;
    }
    if ((!hasW || !hasH) && attr("viewBox")) {
        std::string box(*attr("viewBox"));
        for (char& c : box)
            if (c == ',') c = ' ';
        std::string_view s(box);
        auto x = ParseNumber(s), y = ParseNumber(s), vw = ParseNumber(s), vh = ParseNumber(s);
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
        if (auto v = ParseNumber(s); v && *v > 0) h.pixelsPerUnit = *v;
    }
    if (auto pivot = attr("data-pivot")) {
        std::string p(*pivot);
        for (char& c : p)
            if (c == ',') c = ' ';
        std::string_view s(p);
        auto px = ParseNumber(s), py = ParseNumber(s);
        if (px && py) h.pivot = {*px, *py};
    }
    return h;
}

std::optional<Header> ReadPngHeader(std::string_view bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24) return std::nullopt;
    for (int i = 0; i < 8; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return std::nullopt;
    }
    if (bytes.substr(12, 4) != "IHDR") return std::nullopt;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    Header h;
    h.size = {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
    return h;
}

std::optional<std::string> ReadFile(const std::string& file, std::uintmax_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[8192];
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

std::shared_ptr<Picture> Pictures::Load(std::string_view path) {
    const auto resolved = Assets::Resolve(path, {".svg", ".png"});
    if (!resolved) return nullptr;
    // Keyed by the file, so a test that moves the asset root never sees a
    // picture of another root.
    const std::string file = resolved->string();
    auto& cache = Cache();
    if (auto it = cache.find(file); it != cache.end()) return it->second;

    const bool svg = resolved->extension() == ".svg";
    const auto bytes = ReadFile(file, svg ? kMaxSvgBytes : 64);
    std::optional<Header> header;
    if (bytes) header = svg ? ReadSvgHeader(*bytes) : ReadPngHeader(*bytes);
    if (!header || header->size.x < 1 || header->size.y < 1) {
        Log::Error("picture {} has no readable size", std::string(path));
        return nullptr;
    }
    auto picture =
        std::make_shared<Picture>(std::string(path), file, Rect{0, 0, header->size.x, header->size.y},
                                  header->pixelsPerUnit, header->pivot);
    cache.emplace(file, picture);
    return picture;
}

void Pictures::ClearCache() {
    Cache().clear();
}

void to_json(nlohmann::json& j, const std::shared_ptr<Picture>& picture) {
    j = picture ? nlohmann::json(picture->Path()) : nlohmann::json(nullptr);
}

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
