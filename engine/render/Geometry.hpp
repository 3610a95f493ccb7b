// Plain 2D geometry shared by layout, hit testing and drawing: an
// axis-aligned rectangle and the scale-and-offset map that carries a local
// point to the screen (no rotation anywhere in this engine).
#pragma once

#include <algorithm>

#include "engine/core/Math.hpp"

namespace fp {

struct Rect {
    float x = 0;  // left edge (minimum x)
    float y = 0;  // bottom edge (minimum y)
    float width = 0;
    float height = 0;

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    // Edges included, so a tap on a shared border reaches the topmost.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= std::min(x, x + width) && p.x <= std::max(x, x + width) &&
               p.y >= std::min(y, y + height) && p.y <= std::max(y, y + height);
    }
    constexpr bool operator==(const Rect&) const = default;
};

// p ↦ offset + scale ⊙ p. Composes parent ∘ child.
struct Affine2 {
    Vector2 offset{};
    Vector2 scale{1, 1};

    constexpr Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    constexpr Affine2 Then(const Affine2& inner) const {
        // this ∘ inner: first inner, then this.
        return {Apply(inner.offset), {scale.x * inner.scale.x, scale.y * inner.scale.y}};
    }
    // The image of a rectangle, normalised to a positive size.
    constexpr Rect Map(const Rect& r) const {
        const Vector2 a = Apply(r.Min());
        const Vector2 b = Apply(r.Max());
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) - std::min(a.x, b.x),
                std::max(a.y, b.y) - std::min(a.y, b.y)};
    }
    constexpr bool operator==(const Affine2&) const = default;
};

}  // namespace fp
