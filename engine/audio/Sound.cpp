/*
 * Loads WAV files as shared Sound objects that hold path, format and length but no samples.
 * Sounds::Load resolves the path, looks in the cache, and otherwise reads the header and stores
 * the result. The JSON functions let a shared Sound be a component field, written as its path and
 * read back through Load.
 */
#include "engine/audio/Sound.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

Sound::Sound(std::string path, std::string file, double lengthSeconds, int sampleRate, int channels)
    : path_(std::move(path)),
      file_(std::move(file)),
      length_(lengthSeconds > 0 ? lengthSeconds : 0),
      sampleRate_(sampleRate),
      channels_(channels) {}

namespace {

struct WavHeader {
    double length = 0;
    int sampleRate = 0;
    int channels = 0;
};

// Builds the number from single bytes, lowest first as RIFF stores it, so the host's byte order
// does not matter.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Walks the RIFF chunks for "fmt " and "data" without reading the samples.
std::optional<WavHeader> ReadWavHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return std::nullopt;
    if (std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return std::nullopt;
    uint64_t at = 12;
    uint32_t byteRate = 0;
    WavHeader h;
    bool haveFormat = false;
    while (at + 8 <= fileSize) {
        unsigned char chunk[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
        const std::string_view id(reinterpret_cast<char*>(chunk), 4);
        const uint64_t size = Le32(chunk + 4);
        const uint64_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > fileSize) return std::nullopt;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            // Offsets within the format chunk: channels at 2, sample rate at 4, bytes per second
            // at 8.
            h.channels = Le16(fmt + 2);
            h.sampleRate = static_cast<int>(Le32(fmt + 4));
            byteRate = Le32(fmt + 8);
            haveFormat = true;
        } else if (id == "data") {
            // The format must come before the data, and a zero byte rate would divide by zero
            // below.
            if (!haveFormat || byteRate == 0 || h.channels == 0 || h.sampleRate <= 0) return std::nullopt;
            // A cut-off file plays what it holds.
            const uint64_t bytes = std::min<uint64_t>(size, fileSize - body);
            // 176400 bytes at 176400 bytes per second (44100 Hz, 2 channels, 16 bits) last 1
            // second.
            h.length = static_cast<double>(bytes) / byteRate;
            return h;
        }
        // A chunk at 12 with size 16 puts the next at 36; size 5 would add one padding byte.
        // Because at has 64 bits, a huge 32-bit size ends the loop instead of wrapping back.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::map<std::string, std::shared_ptr<Sound>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sound>, std::less<>> c;
    return c;
}

}  // namespace

std::shared_ptr<Sound> Sounds::Load(std::string_view path) {
    const auto resolved = Assets::Resolve(path, {".wav"});
    if (!resolved) return nullptr;
    const std::string file = resolved->string();
    auto& cache = Cache();
    // Keyed by the resolved file, so two paths to one file share a Sound, which keeps the path it
    // was first loaded by.
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    const auto header = ReadWavHeader(file);
    if (!header) {
        Log::Error("sound {} is not a readable WAV file", std::string(path));
        return nullptr;
    }
    auto sound = std::make_shared<Sound>(std::string(path), file, header->length, header->sampleRate,
                                         header->channels);
    cache.emplace(file, sound);
    return sound;
}

void Sounds::ClearCache() {
    Cache().clear();
}

void to_json(nlohmann::json& j, const std::shared_ptr<Sound>& sound) {
    j = sound ? nlohmann::json(sound->Path()) : nlohmann::json(nullptr);
}

void from_json(const nlohmann::json& j, std::shared_ptr<Sound>& sound) {
    if (j.is_null()) {
        sound = nullptr;
        return;
    }
    if (!j.is_string()) throw std::invalid_argument("a sound is named by its resource path");
    // A path that cannot be loaded gives nullptr without throwing, while a value of the wrong type
    // throws above and leaves the sound as it was.
    sound = Sounds::Load(j.get_ref<const std::string&>());
}

}  // namespace fp
