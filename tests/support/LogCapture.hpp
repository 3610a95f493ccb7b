// Tests read the log through the engine's own capture.
#pragma once

#include "engine/platform/LogCapture.hpp"
