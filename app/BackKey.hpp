// What Esc does in the window (and Android's back key, which arrives as
// the same request): it answers the panel on top as its own buttons would,
// or, with no panel open, asks the game's quit question. A second press
// never stacks a second question: it answers the first.
//
//   panel on top                 a press
//   a question (alert)           its cancel button
//   the catch question           nothing (its cancel button cages the insect)
//   a notice (hub)               its confirm button
//   the cage                     its close button
//   a plain panel                closed
//   one this key already answered and still closing: nothing
//   none                         the home screen's exit (the quit question)
//
//   BackKey back;
//   window.onQuitRequest = [&] { back.Press(run.GetWorld()); };
#pragma once

#include <string_view>

#include "engine/core/Ref.hpp"

namespace fp {

class SceneObject;
class World;

class BackKey {
public:
    enum class Answer { Cancelled, Confirmed, Closed, Ignored, AskedToQuit, Nothing };
    // The panel name of the catch question: Esc leaves it to the player.
    static constexpr std::string_view kCatchQuestion = "PredationPanel";

    Answer Press(World& world);
    static std::string_view Name(Answer answer);

private:
    Ref<SceneObject> answered_;  // the panel last answered, closing for a while
};

}  // namespace fp
