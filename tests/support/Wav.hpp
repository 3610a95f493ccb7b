// Small WAV files for tests that play sounds.
#pragma once

#include <cstdint>
#include <string>

namespace fp::test {

// A PCM WAV file: `seconds` of silence at the rate, channels and bits given,
// optionally with an extra chunk before the samples.
inline std::string Wav(double seconds, uint32_t rate = 8000, uint16_t channels = 1, uint16_t bits = 8,
                       bool extraChunk = false) {
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const uint32_t blockAlign = channels * bits / 8;
    const auto dataBytes = static_cast<uint32_t>(seconds * rate) * blockAlign;
    std::string s = "RIFF";
    le(s, 36 + dataBytes, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, channels, 2);
    le(s, rate, 4);
    le(s, rate * blockAlign, 4);
    le(s, blockAlign, 2);
    le(s, bits, 2);
    if (extraChunk) {
        s += "LIST";
        le(s, 3, 4);
        s += "abc";
        s += '\0';  // padding to an even size
    }
    s += "data";
    le(s, dataBytes, 4);
    s.append(dataBytes, '\0');
    return s;
}

}  // namespace fp::test
