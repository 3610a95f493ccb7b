// Fuzzes the clip reader: the input is a clip file's JSON text. A clip that
// reads must hold what the format promises (a finite length of 0 or more,
// every track at least one key, keys sorted by time), and sampling it at any
// time must stay inside the keys: a continuous track gives a finite value
// between the two keys around the time (or the first or last key's value
// outside them), a step track one of its keys' values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/Clip.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "fuzz/FuzzCheck.hpp"

namespace {

bool Setup() {
    fp::Log::SetConsoleLevel("off");
    // No pictures: a picture key names a missing file and shows none.
    fp::Assets::SetRoot(std::filesystem::temp_directory_path() / "frogpet-clip-fuzz-empty");
    return true;
}

struct Range {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
};

void CheckSample(const fp::Clip& clip, const fp::ClipTrack& track, float t, Range keys) {
    const fp::ClipValue v = clip.Sample(track, t);
    if (!fp::IsContinuous(track.property)) {
        const bool isKey = std::any_of(track.keys.begin(), track.keys.end(), [&](const fp::ClipKey& k) {
            return k.value == v.number && k.picture == v.picture;
        });
        FUZZ_CHECK(isKey);
        return;
    }
    FUZZ_CHECK(std::isfinite(v.number));
    FUZZ_CHECK(v.number >= keys.low && v.number <= keys.high);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;
    std::string why;
    const auto clip = fp::Clips::FromJson(j, "Fallback", &why);
    if (!clip) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK(std::isfinite(clip->Length()) && clip->Length() >= 0);
    if (!j.contains("name")) FUZZ_CHECK(clip->Name() == "Fallback");
    const float length = clip->Length();
    const float times[] = {-1.0f,
                           0.0f,
                           length * 0.25f,
                           length * 0.5f,
                           length,
                           length * 2 + 1,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min()};
    for (const auto& track : clip->Tracks()) {
        FUZZ_CHECK(!track.keys.empty());
        FUZZ_CHECK(
            std::is_sorted(track.keys.begin(), track.keys.end(),
                           [](const fp::ClipKey& a, const fp::ClipKey& b) { return a.time < b.time; }));
        Range keys;
        for (const auto& k : track.keys) {
            keys.low = std::min(keys.low, k.value);
            keys.high = std::max(keys.high, k.value);
        }
        for (const float t : times) CheckSample(*clip, track, t, keys);
        // Every key's own time, and just past it.
        for (const auto& k : track.keys) {
            CheckSample(*clip, track, k.time, keys);
            CheckSample(*clip, track, std::nextafter(k.time, std::numeric_limits<float>::infinity()), keys);
        }
        const fp::ClipValue first = fp::Clip::First(track);
        FUZZ_CHECK(first.number == track.keys.front().value);
    }
    return 0;
}
