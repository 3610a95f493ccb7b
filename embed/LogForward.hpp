// Hands every log line of the game to the host's log function
// (frogpet_log_fn), beside the console. Installed once, when the library is
// loaded, before any game code runs: the log's list of outputs is then never
// changed while another thread writes. The function itself may be changed at
// any time from any thread.
#pragma once

#include "embed/frogpet.h"

namespace fp {

class LogForward {
public:
    // Adds the forwarding output to the log; later calls do nothing.
    static void Install();
    // nullptr: lines go nowhere beyond the console.
    static void SetTarget(frogpet_log_fn fn, void* user);
};

}  // namespace fp
