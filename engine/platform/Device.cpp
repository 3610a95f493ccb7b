/*
 * Finds a name for the machine from two system files, then uname, then a fixed text, and keeps the
 * first answer for the life of the process.
 */
#include "engine/platform/Device.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <string>

namespace fp {

namespace {
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    // A file that is absent or empty gives an empty string, which sends ModelName on to its next
    // source.
    if (!in || !std::getline(in, line)) return {};
    // device-tree strings end in a NUL; DMI ones may carry padding.
    while (!line.empty() && (line.back() == '\0' || line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}
}  // namespace

std::string Device::ModelName() {
    static const std::string name = [] {
        for (const char* p : {"/sys/devices/virtual/dmi/id/product_name", "/proc/device-tree/model"}) {
            std::string s = FirstLine(p);
            // Some firmware reports these filler texts instead of a model.
            if (!s.empty() && s != "None" && s != "To Be Filled By O.E.M.") return s;
        }
        struct utsname u {};
        if (::uname(&u) == 0) return std::string("Linux ") + u.machine;
        return std::string("Linux PC");
    }();
    return name;
}

}  // namespace fp
