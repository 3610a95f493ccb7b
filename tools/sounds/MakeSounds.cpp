// frogpet_make_sounds FOLDER: writes the game's sound effects there as
// <name>.wav (44.1 kHz, 16-bit, mono). Run by the build.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/sounds/SoundRecipes.hpp"
#include "tools/sounds/WavWriter.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& recipe : fp::sounds::SoundRecipes::All()) {
        const auto file = folder / (recipe.name + ".wav");
        if (!fp::sounds::WavWriter::Write(file, fp::sounds::SoundRecipes::Finished(recipe))) {
            std::fprintf(stderr, "frogpet_make_sounds: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
