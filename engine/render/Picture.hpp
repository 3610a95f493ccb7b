// A picture resource: its rectangle in pixels, its pixels per world unit and
// its pivot, read from the file without drawing it. Pictures are addressed
// by resource path ("UI/home-music", "Pet/frog") and loaded from
// <path>.svg or <path>.png under the asset root.
//
// SVG: the pixel size is the root element's width / height (px, or pt, pc,
// mm, cm, in at 96 dpi, as the SVG rasteriser sizes it), else its viewBox.
// Two optional root attributes set what the file alone cannot say:
//   data-pixels-per-unit="100"   pixels per world unit (default 100)
//   data-pivot="0.5 0"           pivot, 0..1 from the bottom-left (default centre)
// PNG: the size from its header; 100 pixels per unit, centred pivot.
//
// In a template a picture field is written as its resource path:
//   { "type": "PictureRenderer", "picture": "Pet/frog" }
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace fp {

class Picture {
public:
    static constexpr float kDefaultPixelsPerUnit = 100;

    // For pictures made in code (tests); `file` may be empty.
    Picture(std::string path, std::string file, Rect pixelRect, float pixelsPerUnit = kDefaultPixelsPerUnit,
            Vector2 pivot = {0.5f, 0.5f});

    const std::string& Path() const { return path_; }  // resource path
    const std::string& File() const { return file_; }  // the file it came from
    const Rect& PixelRect() const { return rect_; }    // pixels
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    Vector2 Pivot() const { return pivot_; }  // 0..1 of the rectangle
    Vector2 PixelSize() const { return rect_.Size(); }
    // Rectangle size over pixels per unit: the picture's size in world units
    // at scale 1.
    Vector2 WorldSize() const { return rect_.Size() / pixelsPerUnit_; }

private:
    std::string path_;
    std::string file_;
    Rect rect_;
    float pixelsPerUnit_;
    Vector2 pivot_;
};

class Pictures {
public:
    // The picture at the resource path, or nullptr when there is none (or the
    // file says no size). Loaded once per file and shared.
    static std::shared_ptr<Picture> Load(std::string_view path);
    static void ClearCache();
    // A picture file's bytes, none when it cannot be read or holds more than
    // kMaxSvgBytes (pictures are small text files; a larger one is not ours).
    static std::optional<std::string> ReadSvg(const std::string& file);
    static constexpr std::uintmax_t kMaxSvgBytes = 16u << 20;
};

// A picture field in templates: its resource path (null for none).
void to_json(nlohmann::json& j, const std::shared_ptr<Picture>& picture);
void from_json(const nlohmann::json& j, std::shared_ptr<Picture>& picture);

}  // namespace fp
