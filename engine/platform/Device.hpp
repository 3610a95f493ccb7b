// The device's model name, as several objects write it to the log at
// creation. On Linux: the machine's own description (DMI product name, or
// the device-tree model on boards), else "Linux " + the processor kind.
#pragma once

#include <string>

namespace fp {

class Device {
public:
    static std::string ModelName();
};

}  // namespace fp
