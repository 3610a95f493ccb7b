// Where the frogpet executable finds its package folder when neither
// --package nor FROGPET_PACKAGE names one: beside itself, so that an
// installed tree runs from any working folder and keeps running after it is
// moved as a whole. No absolute path is compiled in.
#pragma once

#include <filesystem>

namespace fp {

class PackageLocation {
public:
    // The installed package folder (<bindir>/<path to the package folder>,
    // "../share/frogpet" from "bin"), else the build tree's ("../package"
    // from the executable's build folder), whichever holds "assets/"; the
    // installed one when neither does (the error then names where it should
    // be). "package" when the system does not say where the executable is.
    static std::filesystem::path Find();
};

}  // namespace fp
