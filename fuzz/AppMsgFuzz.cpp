// Fuzzes the bridge's entry for host commands. Besides the sanitizers'
// checks, every input is read twice, by the bridge's reader and by the JSON
// library, and the two must agree: accepted by both as an object of text and
// number values with the same values, or refused by both. The one allowed
// difference: numbers beyond the range of a double, which the library
// refuses and the bridge keeps as text; and a NUL byte outside text, where
// the library stops reading as if the input ended and the bridge refuses.
// What the bridge then does must follow from what it read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "host/AppProxyManager.hpp"
#include "host/HostCommand.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "tests/support/LogCapture.hpp"

namespace {

using fp::HostCommand;

#define FUZZ_CHECK(condition)                                                           \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

class Home : public fp::Component, public fp::ColleagueReceiver {
public:
    std::vector<fp::Message> messages;
    void OnColleagueMessage(const fp::Message& msg) override { messages.push_back(msg); }
};

struct Harness {
    fp::World world;
    fp::Mediator& bus = world.CreateObject("Mediator").AddComponent<fp::Mediator>();
    fp::AppProxyManager& bridge = world.CreateObject("AppProxyManager").AddComponent<fp::AppProxyManager>();
    Home& home = world.CreateObject("Home").AddComponent<Home>();
    std::vector<std::string> serials;

    Harness() {
        fp::Log::SetConsoleLevel("off");
        bus.RegisterMaibox(fp::MessageMailbox::HomePanel, &home);
        fp::AppProxyManager::SetSerialSink([this](const std::string& sn) { serials.push_back(sn); });
    }
};

Harness& GetHarness() {
    static Harness* harness = new Harness;
    return *harness;
}

struct Reading {
    std::optional<HostCommand::Map> map;  // none: refused
    size_t refusedAt = 0;                 // byte offset named by the refusal
};

Reading ReadByBridge(const std::string& text) {
    Reading r;
    try {
        r.map = HostCommand::Parse(text);
    } catch (const fp::HostCommandError& e) {
        unsigned long at = 0;
        FUZZ_CHECK(std::sscanf(e.what(), "host command refused at byte %lu:", &at) == 1);
        FUZZ_CHECK(at <= text.size());
        r.refusedAt = at;
    }
    return r;
}

void CompareWithLibrary(const std::string& text, const Reading& reading) {
    const auto& read = reading.map;
    nlohmann::json reference;
    try {
        reference = nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range&) {
        return;  // a number beyond a double: refused by the library only
    } catch (const nlohmann::json::parse_error&) {
        FUZZ_CHECK(!read);
        return;
    }
    bool flat = reference.is_object();
    if (flat) {
        for (const auto& [key, value] : reference.items()) {
            if (!value.is_string() && !value.is_number()) flat = false;
        }
    }
    if (!flat) {
        FUZZ_CHECK(!read);
        return;
    }
    if (!read) {
        FUZZ_CHECK(reading.refusedAt < text.size() && text[reading.refusedAt] == '\0');
        return;
    }
    FUZZ_CHECK(read->size() == reference.size());
    for (const auto& [key, value] : reference.items()) {
        const auto it = read->find(key);
        FUZZ_CHECK(it != read->end());
        if (value.is_string()) {
            FUZZ_CHECK(it->second == value.get<std::string>());
        } else if (value.is_number_unsigned()) {
            FUZZ_CHECK(it->second == std::to_string(value.get<uint64_t>()));
        } else if (value.is_number_integer()) {
            FUZZ_CHECK(it->second == std::to_string(value.get<int64_t>()));
        } else {
            FUZZ_CHECK(std::strtod(it->second.c_str(), nullptr) == value.get<double>());
        }
    }
}

void CheckWhatTheBridgeDid(Harness& h, const std::optional<HostCommand::Map>& read, size_t errors) {
    FUZZ_CHECK(errors == (read ? 0u : 1u));
    std::optional<std::string> cmd, value, sn;
    if (read) {
        if (auto it = read->find("cmd"); it != read->end()) cmd = it->second;
        if (auto it = read->find("value"); it != read->end()) value = it->second;
        if (auto it = read->find("sn"); it != read->end()) sn = it->second;
    }
    if ((cmd == "GetGold" || cmd == "GetLastGold") && value) {
        FUZZ_CHECK(h.home.messages.size() == 1);
        FUZZ_CHECK(h.home.messages[0].name == (cmd == "GetGold" ? "RefreshGold" : "RefreshMosquito"));
        FUZZ_CHECK(h.home.messages[0].arg0 == value);
        FUZZ_CHECK(h.serials.empty());
    } else if (cmd == "GetDeviceInfo") {
        FUZZ_CHECK(h.home.messages.size() == 1);
        FUZZ_CHECK(h.home.messages[0].name == "InitGoldAndPet");
        FUZZ_CHECK(h.bridge.sn == sn.value_or("default"));
        FUZZ_CHECK(h.serials.size() == 1 && h.serials[0] == h.bridge.sn);
    } else {
        FUZZ_CHECK(h.home.messages.empty());
        FUZZ_CHECK(h.serials.empty());
        FUZZ_CHECK(h.bridge.sn == "default");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = GetHarness();
    h.home.messages.clear();
    h.serials.clear();
    h.bridge.sn = "default";
    const std::string text(reinterpret_cast<const char*>(data), size);

    size_t errors = 0;
    {
        fp::LogCapture log;
        h.bridge.AppMsg(text);
        for (const auto& line : log.Lines()) {
            if (line.level == fp::LogLevel::Error) ++errors;
        }
    }
    const Reading reading = ReadByBridge(text);
    CompareWithLibrary(text, reading);
    CheckWhatTheBridgeDid(h, reading.map, errors);
    return 0;
}
