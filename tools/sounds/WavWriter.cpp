/*
 * Builds a whole WAV file in memory, then puts it on disk with one write. Encode lays down a
 * 44-byte header whose sizes follow from the sample count, then the samples; Write adds nothing of
 * its own.
 */
#include "tools/sounds/WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace fp::sounds {

namespace {
// Lowest byte first whatever the machine's own order: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00.
void Le(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
}  // namespace

std::string WavWriter::Encode(const Signal& signal) {
    const auto frames = static_cast<uint32_t>(signal.samples.size());
    const uint32_t dataBytes = frames * 2;
    std::string s = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 44 of header less 8 is 36.
    Le(s, 36 + dataBytes, 4);
    s += "WAVEfmt ";
    Le(s, 16, 4);
    Le(s, 1, 2);  // PCM
    Le(s, 1, 2);  // mono
    Le(s, static_cast<uint32_t>(signal.rate), 4);
    Le(s, static_cast<uint32_t>(signal.rate) * 2, 4);
    Le(s, 2, 2);   // bytes per frame
    Le(s, 16, 2);  // bits per sample
    s += "data";
    Le(s, dataBytes, 4);
    s.reserve(s.size() + dataBytes);
    for (float x : signal.samples) {
        // NaN must go before the clamp, which would let it through to lround.
        const float c = std::clamp(std::isfinite(x) ? x : 0.0f, -1.0f, 1.0f);
        const auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        Le(s, static_cast<uint16_t>(v), 2);
    }
    return s;
}

bool WavWriter::Write(const std::filesystem::path& file, const Signal& signal) {
    const std::string bytes = Encode(signal);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace fp::sounds
