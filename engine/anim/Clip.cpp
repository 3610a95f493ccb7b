/*
 * Reads clips from JSON and samples their tracks at a clip time. Clips::Load looks in a cache by
 * path, fetches the text through Assets and passes the parsed JSON to FromJson, which builds the
 * tracks with ReadTrack and ReadKey. The first failure ends the read, and its reason travels back
 * through the error string for Load to log. Sample searches the keys by time, so it depends on the
 * sorted order that ReadTrack and the Clip constructor set up.
 */
#include "engine/anim/Clip.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Picture.hpp"

namespace fp {

namespace {

struct NamedProperty {
    std::string_view name;
    ClipProperty property;
};

// PropertyName and PropertyFromName both search this table, so the two directions agree. A new
// ClipProperty needs a row here and a larger array size; without a row no file can name it and
// PropertyName gives empty text.
constexpr std::array<NamedProperty, 12> kProperties{{
    {"position.x", ClipProperty::PositionX},
    {"position.y", ClipProperty::PositionY},
    {"position.z", ClipProperty::PositionZ},
    {"scale.x", ClipProperty::ScaleX},
    {"scale.y", ClipProperty::ScaleY},
    {"scale.z", ClipProperty::ScaleZ},
    {"color.r", ClipProperty::ColorR},
    {"color.g", ClipProperty::ColorG},
    {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::ColorA},
    {"active", ClipProperty::Active},
    {"picture", ClipProperty::Picture},
}};

// Returns false so that a caller can record the reason and leave in one statement. A null error
// drops the reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The property must be known before the call, because it decides which value forms are accepted.
// The key is expected to come in with its defaults: a null picture leaves key.picture empty, and a
// picture key never sets key.value.
bool ReadKey(const nlohmann::json& k, ClipProperty property, ClipKey& key, std::string* error) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number())
        return Fail(error, "a key must be [time, value]");
    key.time = k[0].get<float>();
    // A NaN time would break the ordering that the sort and the binary search in Sample rest on.
    if (!std::isfinite(key.time)) return Fail(error, "a key time must be a finite number");
    const auto& v = k[1];
    if (property == ClipProperty::Picture) {
        if (v.is_null()) return true;
        if (!v.is_string()) return Fail(error, "a picture key must name a picture or be null");
        const auto path = v.get<std::string>();
        key.picture = Pictures::Load(path);
        // A missing picture does not fail the clip. The key stays, so the swap still happens at
        // its time and shows nothing.
        if (!key.picture) Log::Error("clip picture {} not found; its key shows none", path);
        return true;
    }
    // The active flag may be written as true or false, or as a number, which falls through to the
    // number check below. 1 and 0 lie on either side of the 0.5 threshold that ClipGraph::Evaluate
    // applies.
    if (property == ClipProperty::Active && v.is_boolean()) {
        key.value = v.get<bool>() ? 1.0f : 0.0f;
        return true;
    }
    if (!v.is_number()) return Fail(error, "a key value must be a number");
    key.value = v.get<float>();
    if (!std::isfinite(key.value)) return Fail(error, "a key value must be a finite number");
    return true;
}

bool ReadTrack(const nlohmann::json& t, ClipTrack& track, std::string* error) {
    if (!t.is_object()) return Fail(error, "a track must be an object");
    if (t.contains("path")) {
        if (!t["path"].is_string()) return Fail(error, "a track path must be a text");
        track.path = t["path"].get<std::string>();
        // A "." path and an absent one both end as the empty path, which means the animated object
        // itself.
        if (track.path == ".") track.path.clear();
    }
    if (!t.contains("property") || !t["property"].is_string()) return Fail(error, "a track needs a property");
    const auto name = t["property"].get<std::string>();
    // The property is settled before the keys are read, since ReadKey checks each value against
    // it.
    const auto property = PropertyFromName(name);
    if (!property) return Fail(error, "unknown property " + name);
    track.property = *property;
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
        return Fail(error, "a track needs at least one key");
    for (const auto& k : t["keys"]) {
        ClipKey key;
        if (!ReadKey(k, track.property, key, error)) return false;
        track.keys.push_back(std::move(key));
    }
    // Stable, so keys with equal times keep their file order, which makes a jump possible: with
    // keys [1, 0] and [1, 5], times just before 1 blend towards 0, and time 1 itself reads 5.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    return true;
}

// std::less<> allows a lookup by string_view without building a string first. The map has no lock,
// so calls that use it must not overlap across threads.
std::map<std::string, std::shared_ptr<const Clip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Clip>, std::less<>> cache;
    return cache;
}

}  // namespace

// Whatever is not listed here counts as continuous, so a new stepped property must be added to
// this test or Sample and the layer mixing will blend it.
bool IsContinuous(ClipProperty property) {
    return property != ClipProperty::Active && property != ClipProperty::Picture;
}

std::string_view PropertyName(ClipProperty property) {
    for (const auto& p : kProperties)
        if (p.property == property) return p.name;
    return {};
}

std::optional<ClipProperty> PropertyFromName(std::string_view name) {
    for (const auto& p : kProperties)
        if (p.name == name) return p.property;
    return std::nullopt;
}

// A negative or non-finite length becomes 0, which keeps the clamp bounds in Sample in order. The
// keys are sorted here as well because a clip can be constructed directly, without passing through
// ReadTrack.
Clip::Clip(std::string name, float length, std::vector<ClipTrack> tracks)
    : name_(std::move(name)),
      length_(std::isfinite(length) && length > 0 ? length : 0),
      tracks_(std::move(tracks)) {
    for (auto& track : tracks_) {
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    }
}

// A track without keys gives the number 0 and no picture.
ClipValue Clip::First(const ClipTrack& track) {
    if (track.keys.empty()) return {};
    return {track.keys.front().value, track.keys.front().picture};
}

ClipValue Clip::Sample(const ClipTrack& track, float t) const {
    if (track.keys.empty()) return {};
    // A non-finite time reads as 0. Keys later than the length are never reached, yet they still
    // act as the far end of a blend: with length 1 and keys at 0 and 2, the clip ends halfway
    // between them.
    t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, length_);
    // The last key at or before t; before the first key the first one holds.
    const auto after = std::upper_bound(track.keys.begin(), track.keys.end(), t,
                                        [](float time, const ClipKey& k) { return time < k.time; });
    if (after == track.keys.begin()) return First(track);
    const ClipKey& a = *(after - 1);
    // Past the last key its value holds. A stepped property takes the earlier key whole, however
    // close the next one is.
    if (after == track.keys.end() || !IsContinuous(track.property)) return {a.value, a.picture};
    const ClipKey& b = *after;
    const float span = b.time - a.time;
    // The search leaves a.time <= t < b.time, so u is the share of the way from a to b. With keys
    // (0, 10) and (2, 20), t = 0.5 gives u = 0.25 and a blend of 12.5.
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    // In double: the difference of two far-apart keys may pass the float
    // range (3e38 - -3e38), which would give inf, and NaN at u = 0. The
    // blend lies between the keys, so it fits a float again.
    const double blend = a.value + (static_cast<double>(b.value) - a.value) * u;
    return {static_cast<float>(blend), nullptr};
}

// Only the length is required. One bad track or key refuses the whole clip, so a caller never
// receives a partly read one. The result is not cached here; Load does that.
std::shared_ptr<const Clip> Clips::FromJson(const nlohmann::json& j, std::string fallbackName,
                                            std::string* error) {
    if (!j.is_object()) {
        Fail(error, "a clip must be an object");
        return nullptr;
    }
    std::string name = std::move(fallbackName);
    if (j.contains("name")) {
        if (!j["name"].is_string()) {
            Fail(error, "a clip name must be a text");
            return nullptr;
        }
        name = j["name"].get<std::string>();
    }
    if (!j.contains("length") || !j["length"].is_number()) {
        Fail(error, "a clip needs a length in seconds");
        return nullptr;
    }
    const float length = j["length"].get<float>();
    if (!std::isfinite(length) || length < 0) {
        Fail(error, "a clip length must be a finite number of seconds, 0 or more");
        return nullptr;
    }
    std::vector<ClipTrack> tracks;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) {
            Fail(error, "tracks must be an array");
            return nullptr;
        }
        for (const auto& t : j["tracks"]) {
            ClipTrack track;
            if (!ReadTrack(t, track, error)) return nullptr;
            tracks.push_back(std::move(track));
        }
    }
    return std::make_shared<const Clip>(std::move(name), length, std::move(tracks));
}

std::shared_ptr<const Clip> Clips::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const auto text = Assets::ReadText(path, ".json");
    // An absent file returns without a log line from here, unlike a file that is present but not a
    // clip.
    if (!text) return nullptr;
    const auto slash = path.find_last_of('/');
    // "Animations/Form5Blink" falls back to the name "Form5Blink".
    std::string fallback(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // The false argument turns parse exceptions off; broken JSON comes back as a discarded value,
    // which is tested before FromJson sees it.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    std::string why;
    auto clip = j.is_discarded() ? nullptr : FromJson(j, std::move(fallback), &why);
    if (!clip) {
        Log::Error("clip {} is not a readable clip: {}", std::string(path),
                   j.is_discarded() ? "not JSON" : why);
        return nullptr;
    }
    // Only successes are stored, so a path that failed is read again at the next Load.
    cache.emplace(std::string(path), clip);
    return clip;
}

// Clips still held elsewhere stay alive through their shared_ptr. A later Load of the same path
// reads the file again and gives a different object.
void Clips::ClearCache() {
    Cache().clear();
}

}  // namespace fp
