/*
 * Paints a label by cutting it into runs, laying them out in screen pixels and copying one cached
 * texture for each piece of text. Draw scales the runs first, so measuring and rendering use the
 * same pixel sizes; Piece then finds or makes each texture. Textures are keyed by text, size and
 * style but not by colour, so a fade or a new tint reuses them. EndFrame must run once a frame, as
 * it both ages the cache and advances its clock.
 */
#include "engine/sdl/TextDrawer.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/FontSet.hpp"
#include "engine/sdl/TextLayout.hpp"
#include "engine/ui/RichLabel.hpp"

namespace fp {

namespace {

// Layout and rendering both go through this rounding, so measured widths match the textures. A
// size of 0.3 becomes 1, never 0.
int Pixels(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, FontSet::kMaxPixels);
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
}

}  // namespace

TextDrawer::~TextDrawer() {
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

// Returns null when the text could not be rendered. The entry is stored all the same, with no
// texture, so a failure is not tried again while the text keeps being asked for. The pointer leads
// into the map and holds until EndFrame drops the entry.
const TextDrawer::Entry* TextDrawer::Piece(const std::string& text, int pixels, bool bold, bool italic) {
    auto key = std::make_tuple(text, pixels, bold, italic);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    Entry e;
    e.lastUsed = frame_;
    if (TTF_Font* font = fonts_->Get(pixels, bold, italic)) {
        // White, because the colour mod multiplies: any run or shadow colour can then be had from
        // the same texture.
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.width = s->w;
            e.height = s->h;
            SDL_FreeSurface(s);
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
    }
    auto [it, added] = textures_.emplace(std::move(key), e);
    return it->second.texture ? &it->second : nullptr;
}

void TextDrawer::Draw(const Label& label, const Affine2& toScreen, const Rect& localRect, int screenHeight,
                      float shade, float alpha) {
    if (label.text.empty()) return;
    std::vector<TextRun> runs;
    if (const auto* rich = dynamic_cast<const RichLabel*>(&label))
        runs = rich->Runs();
    else
        runs.push_back({label.text, label.color, label.fontSize, label.bold, false});
    const float unit = std::abs(toScreen.scale.y);  // screen pixels per interface unit
    // Written as a negated comparison so that NaN is turned away along with zero.
    if (!(unit > 0) || !std::isfinite(unit)) return;
    for (TextRun& r : runs) {
        // Scaling before the layout makes the glyphs at their final size instead of stretching
        // them: size 16 at 1.5 pixels per unit is rendered at 24.
        r.fontSize = r.fontSize * unit;
        r.color = {r.color.r * shade, r.color.g * shade, r.color.b * shade, r.color.a * alpha};
    }

    const Color shadow{label.shadowColor.r * shade, label.shadowColor.g * shade, label.shadowColor.b * shade,
                       label.shadowColor.a * alpha};
    // Screen pixels, y down as the renderer counts.
    const Vector2 shadowShift{label.shadowOffset.x * unit, -label.shadowOffset.y * unit};
    const Rect area = toScreen.Map(localRect);
    const auto measure = [&](const TextRun& run, std::string_view s) {
        return fonts_->Measure(Pixels(run.fontSize), run.bold, run.italic, std::string(s).c_str());
    };
    // A width of 0 means no limit to Lay, so only newlines break a label that does not wrap.
    const auto lines = TextLayout::Lay(runs, label.wrap ? area.width : 0, measure);
    // The height centres the block: 20 pixels of text in a 50 pixel area start 15 below its top.
    // Taller text gives a negative offset and sticks out equally above and below.
    const Vector2 size = TextLayout::Size(lines);

    // Top of the block in the renderer's space (y down).
    float top = static_cast<float>(screenHeight) - (area.y + area.height) + (area.height - size.y) / 2;
    for (const auto& line : lines) {
        float left = area.x;
        if (label.align == TextAlign::Center)
            left += (area.width - line.width) / 2;
        else if (label.align == TextAlign::Right)
            left += area.width - line.width;
        for (const auto& piece : line.pieces) {
            const TextRun& run = runs[piece.run];
            // A transparent run is skipped only here, after the layout, so it still takes up its
            // room in the line.
            if (run.color.a <= 0) continue;
            const Entry* e = Piece(piece.text, Pixels(run.fontSize), run.bold, run.italic);
            if (!e) continue;
            // Pieces of one line share its bottom edge.
            const SDL_FRect dst{std::round(left + piece.x), std::round(top + line.height - piece.height),
                                static_cast<float>(e->width), static_cast<float>(e->height)};
            // The shadow is the same texture, tinted and copied first so that it lies under its
            // piece; the tint must then be set again for the text itself.
            if (shadow.a > 0) {
                SDL_SetTextureColorMod(e->texture, Byte(shadow.r), Byte(shadow.g), Byte(shadow.b));
                SDL_SetTextureAlphaMod(e->texture, Byte(shadow.a * run.color.a));
                const SDL_FRect under{dst.x + std::round(shadowShift.x), dst.y + std::round(shadowShift.y),
                                      dst.w, dst.h};
                SDL_RenderCopyF(renderer_, e->texture, nullptr, &under);
            }
            SDL_SetTextureColorMod(e->texture, Byte(run.color.r), Byte(run.color.g), Byte(run.color.b));
            SDL_SetTextureAlphaMod(e->texture, Byte(run.color.a));
            SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
        }
        top += line.height;
    }
}

void TextDrawer::EndFrame() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // lastUsed is never ahead of frame_, so the unsigned difference cannot wrap. An entry last
        // used in frame 10 survives frame 130 (120 is not more than 120) and goes in frame 131.
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace fp
