// A sound resource: a clip addressed by resource path ("Audio/eat"), loaded
// from <path>.wav under the asset root. Only its header is read here (its
// length, rate and channels); the output device reads the samples from the
// file. A missing or unreadable sound loads as none.
//
// In a template a sound field is written as its resource path:
//   { "type": "SoundEmitter", "clip": "Audio/levelup" }
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace fp {

class Sound {
public:
    // For sounds made in code (tests); `file` may be empty.
    Sound(std::string path, std::string file, double lengthSeconds, int sampleRate = 44100, int channels = 1);

    const std::string& Path() const { return path_; }  // resource path
    const std::string& File() const { return file_; }
    double Length() const { return length_; }       // seconds
    int SampleRate() const { return sampleRate_; }  // frames per second
    int Channels() const { return channels_; }

private:
    std::string path_;
    std::string file_;
    double length_;
    int sampleRate_;
    int channels_;
};

class Sounds {
public:
    // nullptr for a missing sound; an unreadable file is also logged.
    static std::shared_ptr<Sound> Load(std::string_view path);
    static void ClearCache();
};

void to_json(nlohmann::json& j, const std::shared_ptr<Sound>& sound);
void from_json(const nlohmann::json& j, std::shared_ptr<Sound>& sound);

}  // namespace fp
