// The number of insects in the cage, on the home screen's cage button. It
// counts the serial's cage rows (the sum of their counts) a few times a
// second, so cages filled by a catch or emptied by a feeding show without
// being told, writes the number into `count` (empty when the cage is
// empty) and pops once when the number grows. Reading only: the cage is
// never changed here.
#pragma once

#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Label.hpp"

namespace fp {

class CageBadge final : public Component {
public:
    static constexpr float kInterval = 0.25f;  // seconds between counts

    Ref<Label> count;  // the number; its backdrop follows it (TextBadge)

    void Fields(FieldBinder& f) override;

    // The serial's caged insects; none without a serial.
    static std::optional<int> Caged();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Recount();

    float untilCount_ = 0;
    std::optional<int> shown_;
};

}  // namespace fp
