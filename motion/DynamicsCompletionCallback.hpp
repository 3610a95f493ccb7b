// The callback every motion curve reports through.
//
// While a leg runs it is called once per frame with t = the curve's value,
// interrupted = whether computing that value stopped the curve (a decay
// coming to rest), completed = false. After the last repetition of a curve
// that was not stopped it is called once more with (1, false, true).
#pragma once

#include <functional>

namespace fp {

using DynamicsCompletionCallback = std::function<void(float t, bool interrupted, bool completed)>;

}  // namespace fp
