// Measures labels with the font the window draws them in, so layout
// (coin counters, the hub's rich text) fits what is seen. Interface units
// are measured as pixels at the label's font size rounded to whole pixels.
// Lines already measured are remembered (the interface asks the same few
// captions every frame); the memory is dropped when it grows past a few
// thousand lines. Main thread only; the font set must outlive it.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/ui/TextMeasurer.hpp"

namespace fp {

class FontSet;

class TtfTextMeasurer final : public TextMeasurer {
public:
    explicit TtfTextMeasurer(FontSet& fonts) : fonts_(&fonts) {}
    Vector2 MeasureLine(const TextStyle& style, std::string_view utf8) const override;

private:
    static constexpr size_t kMaxRemembered = 4096;
    FontSet* fonts_;
    mutable std::map<std::tuple<int, bool, bool, std::string>, Vector2, std::less<>> remembered_;
};

}  // namespace fp
