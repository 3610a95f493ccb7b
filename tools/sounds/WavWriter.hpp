// Writes a signal as a PCM WAV file: mono, 16-bit little-endian, at the
// signal's rate. Samples beyond full scale are clipped.
#pragma once

#include <filesystem>
#include <string>

#include "tools/sounds/Signal.hpp"

namespace fp::sounds {

class WavWriter {
public:
    // The whole file's bytes.
    static std::string Encode(const Signal& signal);
    // False when the file cannot be written.
    static bool Write(const std::filesystem::path& file, const Signal& signal);
};

}  // namespace fp::sounds
