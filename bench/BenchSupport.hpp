// What the benchmark binaries share besides their main.
#pragma once

#include <filesystem>
#include <string>

namespace fp {

// An empty storage folder `name` under the scratch folder (or under
// $FROGPET_BENCH_DIR when set, to measure another disk), made the game's
// storage folder. Returns it.
std::filesystem::path FreshStorage(const std::filesystem::path& scratch, const std::string& name);

}  // namespace fp
