/*
 * Turns log messages and host commands into single printed lines and keeps a memory of both for
 * later counting. Log messages arrive through a sink registered for the object's lifetime, host
 * commands and the runner's lines by direct call; all three pass through Masked, which swaps in
 * mask names and then UUID numbers. One recursive mutex covers the stream and the lists, because a
 * printing method holds it while MaskUuids takes it again. Masks change only what is printed from
 * then on, so they belong before the first line that needs them.
 */
#include "app/RunTranscript.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <spdlog/sinks/base_sink.h>
#include <nlohmann/json.hpp>

namespace fp {

struct RunTranscript::Sink : spdlog::sinks::base_sink<std::mutex> {
    explicit Sink(RunTranscript& t) : transcript(t) {}
    RunTranscript& transcript;

    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Folds the log library's levels into three: trace and debug become Debug, err and
        // critical become Error, and info and warn stay Info.
        LogLevel level = LogLevel::Info;
        if (msg.level <= spdlog::level::debug) level = LogLevel::Debug;
        if (msg.level >= spdlog::level::err) level = LogLevel::Error;
        transcript.LogLine(level, std::string_view(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}
};

RunTranscript::RunTranscript(std::ostream& out, bool debugLines)
    : sink_(std::make_shared<Sink>(*this)), out_(out), debugLines_(debugLines) {
    // Registered in the body, not the initializer list: a line may arrive from another thread at
    // once and needs the mutex and lists already built.
    Log::AddSink(sink_);
}

RunTranscript::~RunTranscript() {
    Log::RemoveSink(sink_);
}

std::string RunTranscript::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up do not compare as negative and get escaped as
        // control characters; they pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

namespace {

// Tests for 36 characters in the 8-4-4-4-12 layout, with hyphens at 8, 13, 18 and 23 and
// lower-case hex elsewhere. An upper-case UUID does not match.
bool IsUuidAt(std::string_view t, size_t at) {
    constexpr size_t kLength = 36;
    if (at + kLength > t.size()) return false;
    for (size_t i = 0; i < kLength; ++i) {
        const char c = t[at + i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// A byte that may continue a file or folder name (not a separator, space or
// quote); bytes of UTF-8 sequences count as name bytes.
bool PathNameByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b) != 0 || c == '_' || c == '-' || c == '.' || c == '~' || c == '+';
}

}  // namespace

void RunTranscript::AddMask(std::string text, std::string name) {
    std::lock_guard lock(mutex_);
    // An empty text would be found at every position, and Masked would keep inserting the name.
    if (text.empty()) return;
    for (const auto& m : masks_) {
        if (m.first == text) return;
    }
    masks_.emplace_back(std::move(text), std::move(name));
    // With "/a/b" ahead of "/a", the longer folder is replaced before its parent can break it up.
    // Equal lengths keep the order they were added in.
    std::stable_sort(masks_.begin(), masks_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

void RunTranscript::AddLineMask(std::string text, std::string name) {
    std::lock_guard lock(mutex_);
    for (const auto& m : lineMasks_) {
        if (m.first == text) return;
    }
    lineMasks_.emplace_back(std::move(text), std::move(name));
}

// The caller holds the mutex, as the mask lists are read here before MaskUuids locks. A whole-line
// match returns at once, skipping folder masks and UUID numbering.
std::string RunTranscript::Masked(std::string_view text) {
    for (const auto& [line, name] : lineMasks_) {
        if (text == line) return name;
    }
    std::string out(text);
    for (const auto& [from, name] : masks_) {
        for (size_t at = out.find(from); at != std::string::npos;) {
            // A folder only where it stands as a whole path: a relative
            // "st" is no part of "StandInHost" or "GetLastGold".
            const size_t end = at + from.size();
            // An edge counts as whole when either byte beside it cannot be part of a name:
            // "/tmp/run" is left alone in "/tmp/run2" but replaced in "/tmp/run/x".
            const bool whole = (at == 0 || !PathNameByte(out[at - 1]) || !PathNameByte(from.front())) &&
                               (end == out.size() || !PathNameByte(out[end]) || !PathNameByte(from.back()));
            if (!whole) {
                at = out.find(from, at + 1);
                continue;
            }
            out.replace(at, from.size(), name);
            // Resumes behind the inserted name, so a name that contains its own text is not
            // replaced again without end.
            at = out.find(from, at + name.size());
        }
    }
    return MaskUuids(out);
}

std::string RunTranscript::MaskUuids(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (IsUuidAt(text, i)) {
            const std::string uuid(text.substr(i, 36));
            auto it = std::find(uuids_.begin(), uuids_.end(), uuid);
            // The number is the position in uuids_ plus one, shared by log, host and runner lines:
            // a UUID seen third prints as uuid#3 wherever it returns.
            if (it == uuids_.end()) it = uuids_.insert(uuids_.end(), uuid);
            out += "uuid#" + std::to_string(it - uuids_.begin() + 1);
            i += 36;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void RunTranscript::LogLine(LogLevel level, std::string_view text) {
    // A dropped debug line is not remembered either, so LogCount cannot find it and its UUIDs take
    // no numbers.
    if (level == LogLevel::Debug && !debugLines_) return;
    std::lock_guard lock(mutex_);
    const char* name = level == LogLevel::Error ? "error" : level == LogLevel::Debug ? "debug" : "info";
    out_ << "log " << name << ' ' << Escape(Masked(text)) << '\n';
    // Kept raw, so LogCount compares with the text as logged, not its escaped and masked form.
    logTexts_.emplace_back(text);
}

void RunTranscript::Flush() {
    std::lock_guard lock(mutex_);
    out_.flush();
}

void RunTranscript::HostCommand(const std::string& text) {
    std::lock_guard lock(mutex_);
    std::string cmd;
    std::string shown;
    try {
        const auto j = nlohmann::ordered_json::parse(text);
        // The dump escapes control characters itself; running Escape over it would double its
        // backslashes. Invalid UTF-8 is replaced instead of throwing.
        shown = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (j.is_object() && j.contains("cmd") && j["cmd"].is_string()) cmd = j["cmd"].get<std::string>();
    } catch (const nlohmann::json::exception&) {
        shown = Escape(text);
    }
    out_ << "host " << Masked(shown) << '\n';
    hostCommands_.push_back(cmd);
}

void RunTranscript::Line(std::string_view text) {
    std::lock_guard lock(mutex_);
    out_ << Masked(text) << '\n';
}

size_t RunTranscript::LogCount(std::string_view text, bool part) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const std::string& t : logTexts_) {
        if (part ? t.find(text) != std::string::npos : t == text) ++n;
    }
    return n;
}

size_t RunTranscript::HostCount(std::string_view cmd) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const std::string& c : hostCommands_) {
        if (c == cmd) ++n;
    }
    return n;
}

}  // namespace fp
