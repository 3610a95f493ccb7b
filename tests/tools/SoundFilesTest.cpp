// The sound effects the build wrote into the package: each present, a
// well-formed 44.1 kHz 16-bit mono WAV, peaking at −3 dBFS, starting and
// ending in silence, without clicks, and the same as the recipe makes now.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/sounds/SoundRecipes.hpp"
#include "tools/sounds/WavWriter.hpp"

namespace fp::sounds {
namespace {

struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Reads the chunks as any player does: RIFF/WAVE, "fmt ", "data".
std::optional<Wav> Parse(const std::string& b, std::string& why) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        why = "no RIFF/WAVE header";
        return std::nullopt;
    }
    if (Le(b, 4, 4) != b.size() - 8) {
        why = "RIFF size is not the file size";
        return std::nullopt;
    }
    Wav w;
    bool fmt = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) {
            why = "chunk " + id + " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt ") {
            w.format = static_cast<uint16_t>(Le(b, at + 8, 2));
            w.channels = static_cast<uint16_t>(Le(b, at + 10, 2));
            w.rate = Le(b, at + 12, 4);
            w.bits = static_cast<uint16_t>(Le(b, at + 22, 2));
            fmt = Le(b, at + 16, 4) == w.rate * w.channels * w.bits / 8 &&
                  Le(b, at + 20, 2) == w.channels * w.bits / 8;
            if (!fmt) why = "byte rate or block size do not match the format";
        } else if (id == "data") {
            if (!fmt) {
                why = why.empty() ? "data before a usable fmt chunk" : why;
                return std::nullopt;
            }
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<int16_t>(Le(b, at + 8 + i, 2)));
            return w;
        }
        at += 8 + size + (size & 1);
    }
    why = "no data chunk";
    return std::nullopt;
}

class SoundFile : public testing::TestWithParam<Recipe> {
protected:
    std::string Bytes() const {
        std::ifstream in(std::filesystem::path(FROGPET_SOUND_DIR) / (GetParam().name + ".wav"),
                         std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_P(SoundFile, IsAWellFormedClipAtTheGamesLoudness) {
    const std::string bytes = Bytes();
    ASSERT_FALSE(bytes.empty()) << GetParam().name << ".wav is missing from " << FROGPET_SOUND_DIR;
    std::string why;
    const auto wav = Parse(bytes, why);
    ASSERT_TRUE(wav) << why;
    EXPECT_EQ(wav->format, 1);  // PCM
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 44100u);
    EXPECT_EQ(wav->bits, 16);
    const double seconds = static_cast<double>(wav->samples.size()) / 44100;
    EXPECT_GE(seconds, GetParam().minSeconds);
    EXPECT_LE(seconds, GetParam().maxSeconds);

    int peak = 0;
    int jump = 0;
    for (size_t i = 0; i < wav->samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(wav->samples[i])));
        if (i) jump = std::max(jump, std::abs(wav->samples[i] - wav->samples[i - 1]));
    }
    // Every clip as loud as the others to the ear, none clipping: at the
    // target loudness, or (a clip that would clip) with its peak at the limit.
    Signal heard;
    for (int16_t v : wav->samples) heard.samples.push_back(static_cast<float>(v) / 32767.0f);
    const double peakDecibels = 20 * std::log10(peak / 32767.0);
    EXPECT_LE(peakDecibels, SoundRecipes::kPeakLimit + 0.01);
    if (peakDecibels < SoundRecipes::kPeakLimit - 0.01) {
        EXPECT_NEAR(heard.Loudness(), SoundRecipes::kLoudness, 0.1);
    }
    // Faded in and out: silent at both ends (a loop therefore joins without a step).
    EXPECT_LE(std::abs(wav->samples.front()), 1);
    EXPECT_LE(std::abs(wav->samples.back()), 1);
    // No click: the steepest step stays well below a full-scale jump
    // (a 3 kHz tone at this level steps about 0.3 of the peak).
    EXPECT_LT(jump, peak / 2);
}

TEST_P(SoundFile, IsWhatTheRecipeMakes) {
    EXPECT_TRUE(Bytes() == WavWriter::Encode(SoundRecipes::Finished(GetParam())))
        << GetParam().name << ".wav is not what the tool writes now";
}

INSTANTIATE_TEST_SUITE_P(Package, SoundFile, testing::ValuesIn(SoundRecipes::All()),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(SoundFiles, EverySoundTheGamePlaysHasARecipe) {
    std::vector<std::string> names;
    for (const auto& r : SoundRecipes::All()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"itemclick", "appear", "levelup", "tongue", "eat", "swim",
                                               "putong", "frog1", "frog2", "frog3"}));
}

}  // namespace
}  // namespace fp::sounds
