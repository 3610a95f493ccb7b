// A backdrop that is there only while a label says something: the round
// badge behind a count. Each frame its picture is drawn exactly when the
// linked label's text is not empty (the label itself is left alone), so
// whoever fills or clears the label decides.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

namespace fp {

class TextBadge final : public Component {
public:
    Ref<Label> text;   // the label followed
    Ref<Image> image;  // the backdrop: opaque with text, invisible without

    void Fields(FieldBinder& f) override;

protected:
    void OnAfterUpdate() override;
};

}  // namespace fp
