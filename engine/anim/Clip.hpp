// An animation clip: a length in seconds and keyframed tracks of an
// object's properties, each track naming the object by a child path below
// the animated object. Clips are data files, "Animations/<name>" loaded from
// <path>.json under the asset root; the format is in engine/anim/CLIPS.md.
//
// Sampling is pure: Sample(track, t) reads the track at clip time t (seconds)
// and never touches a scene object. Times outside [0, Length()] are clamped:
// a clip played past its end holds its last pose until something restarts it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fp {

class Picture;

enum class ClipProperty {
    PositionX,
    PositionY,
    PositionZ,  // local position, world units
    ScaleX,
    ScaleY,
    ScaleZ,  // local scale, factor
    ColorR,
    ColorG,
    ColorB,
    ColorA,   // picture tint and opacity, 0..1
    Active,   // active flag: a value > 0.5 is active
    Picture,  // the picture shown (a swap)
};

// Continuous properties blend linearly between keys; Active and Picture step
// (a key holds until the next).
bool IsContinuous(ClipProperty property);
// The file's name of a property ("position.x"), and back (none when unknown).
std::string_view PropertyName(ClipProperty property);
std::optional<ClipProperty> PropertyFromName(std::string_view name);

struct ClipKey {
    float time = 0;                    // seconds from the clip's start
    float value = 0;                   // number tracks
    std::shared_ptr<Picture> picture;  // Picture tracks; may be none
};

struct ClipTrack {
    std::string path;  // child path below the animated object; "" is itself
    ClipProperty property = ClipProperty::PositionX;
    std::vector<ClipKey> keys;  // at least one, sorted by time
};

// What a track reads at one time.
struct ClipValue {
    float number = 0;
    std::shared_ptr<Picture> picture;
};

class Clip {
public:
    Clip(std::string name, float length, std::vector<ClipTrack> tracks);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }  // seconds, >= 0
    const std::vector<ClipTrack>& Tracks() const { return tracks_; }

    // The track's value at clip time t (clamped to the clip's length).
    ClipValue Sample(const ClipTrack& track, float t) const;
    // The track's value at its own first key: the base of an additive layer.
    static ClipValue First(const ClipTrack& track);

private:
    std::string name_;
    float length_;
    std::vector<ClipTrack> tracks_;
};

class Clips {
public:
    // The clip at the resource path, or nullptr when there is none. A file
    // that is not a valid clip is logged at error level and loads as none.
    // Loaded once per path and shared; clips are never changed once loaded.
    static std::shared_ptr<const Clip> Load(std::string_view path);
    // Reads a clip from its JSON form; on failure returns none and says why.
    // `fallbackName` names a clip whose file gives no name.
    static std::shared_ptr<const Clip> FromJson(const nlohmann::json& j, std::string fallbackName,
                                                std::string* error = nullptr);
    static void ClearCache();
};

}  // namespace fp
