// A line or block of text in the user interface: UTF-8 text in a font at a
// size and colour, inside its rectangle. Lines break at '\n'; with `wrap`
// a line wider than the area given to a measurement also wraps.
// Labels are not tap targets unless raycastTarget is set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextMeasurer.hpp"

namespace fp {

class SceneObject;

enum class TextAlign { Left, Center, Right };

class Label : public Graphic {
public:
    std::string text;
    float fontSize = 36;  // interface units
    std::string font;     // resource path; empty: the default font
    TextAlign align = TextAlign::Center;
    bool wrap = true;
    bool bold = false;
    // A shadow under the text, `shadowOffset` interface units away (y up),
    // in `shadowColor` (alpha 0: none): keeps light text readable on
    // whatever light ground a screen shape puts behind it.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{3, -3};

    Label();
    void Fields(FieldBinder& f) override;

    // The size the string takes with this label's settings, laid out in an
    // area of the given size (a side ≤ 0 does not limit). With `wrap` the
    // width stays within area.x and an overlong line counts as the lines it
    // wraps into; area.y never cuts the text.
    virtual Vector2 PreferredSize(std::string_view s, Vector2 area = {}) const;
    float PreferredWidth(std::string_view s, Vector2 area = {}) const { return PreferredSize(s, area).x; }
    // Of its own text, in an unlimited area.
    float PreferredWidth() const { return PreferredSize(text).x; }

    TextStyle Style() const;

    // The first label (rich labels included) on the object or below it: the
    // object itself first, then its children depth first, inactive ones
    // included. nullptr when there is none.
    static Label* FindFirst(const SceneObject& object);

protected:
    // Each line's measured size → the laid-out size in `area`.
    Vector2 FitLines(const std::vector<Vector2>& lines, Vector2 area) const;
};

}  // namespace fp
