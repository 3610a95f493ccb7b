// Fuzzes the bridge's entry for host commands. Besides the sanitizers'
// checks, every input is read twice, by the bridge's reader and by the JSON
// library (through its event interface, which refuses without throwing),
// and the two must agree: accepted by both as an object of text and
// number values with the same values, or refused by both. The one allowed
// difference: numbers beyond the range of a double, which the library
// refuses and the bridge keeps as text; and a NUL byte outside text, where
// the library stops reading as if the input ended and the bridge refuses.
// What the bridge then does must follow from what it read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/LogCapture.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "host/AppProxyManager.hpp"
#include "host/HostCommand.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"

namespace {

using fp::HostCommand;
using fp::MessageName;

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
    fp::LogCapture log;  // one for the run: a sink per input costs more than the input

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
    HostCommand::Refusal refusal;         // why, when refused
};

Reading ReadByBridge(const std::string& text) {
    Reading r;
    r.map = HostCommand::TryParse(text, &r.refusal);
    if (!r.map) {
        FUZZ_CHECK(r.refusal.at <= text.size());
        FUZZ_CHECK(!r.refusal.reason.empty());
    }
    return r;
}

// The library's reading, through its event interface: no document is built
// and a refusal is a returned false, not a throw, so the reference costs
// little beside the bridge. Top-level keys keep their last value, as the
// library's own document does; a member that is not text or a number makes
// the text one the bridge refuses even when a later key of the same name
// replaces it.
struct LibraryReading : nlohmann::json_sax<nlohmann::json> {
    enum class Kind { Text, Unsigned, Integer, Float, Other };
    struct Value {
        Kind kind = Kind::Other;
        std::string text;
        uint64_t u = 0;
        int64_t i = 0;
        double d = 0;
    };
    bool syntaxError = false;  // refused as JSON
    bool outOfRange = false;   // a number beyond a double
    bool object = false;       // the top level is an object
    std::map<std::string, Value> values;

    int depth = 0;
    std::string memberKey;  // the key of the top object's member being read

    // A member that is not text or a number, even one a later key of the
    // same name replaces: the bridge refuses the text on seeing it.
    bool otherMember = false;

    // A value seen at the depth of the top object's members.
    bool Member(Value v) {
        if (depth != 1) return true;
        if (v.kind == Kind::Other) otherMember = true;
        values.insert_or_assign(memberKey, std::move(v));
        return true;
    }
    bool null() override { return Member({}); }
    bool boolean(bool) override { return Member({}); }
    bool number_integer(number_integer_t v) override { return Member({Kind::Integer, {}, 0, v, 0}); }
    bool number_unsigned(number_unsigned_t v) override { return Member({Kind::Unsigned, {}, v, 0, 0}); }
    bool number_float(number_float_t v, const string_t&) override {
        return Member({Kind::Float, {}, 0, 0, v});
    }
    bool string(string_t& v) override { return Member({Kind::Text, v, 0, 0, 0}); }
    bool binary(binary_t&) override { return Member({}); }
    bool start_object(std::size_t) override {
        if (depth == 0) object = true;
        Member({});
        ++depth;
        return true;
    }
    bool key(string_t& k) override {
        if (depth == 1) memberKey = k;
        return true;
    }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        Member({});
        ++depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // 406: a number that does not fit a double.
        if (ex.id == 406) {
            outOfRange = true;
        } else {
            syntaxError = true;
        }
        return false;
    }
};

void CompareWithLibrary(const std::string& text, const Reading& reading) {
    const auto& read = reading.map;
    LibraryReading reference;
    nlohmann::json::sax_parse(text, &reference);
    if (reference.outOfRange) return;  // refused by the library only
    if (reference.syntaxError) {
        FUZZ_CHECK(!read);
        return;
    }
    if (!reference.object || reference.otherMember) {
        FUZZ_CHECK(!read);
        return;
    }
    if (!read) {
        FUZZ_CHECK(reading.refusal.at < text.size() && text[reading.refusal.at] == '\0');
        return;
    }
    FUZZ_CHECK(read->size() == reference.values.size());
    for (const auto& [key, value] : reference.values) {
        const auto it = read->find(key);
        FUZZ_CHECK(it != read->end());
        switch (value.kind) {
            case LibraryReading::Kind::Text:
                FUZZ_CHECK(it->second == value.text);
                break;
            case LibraryReading::Kind::Unsigned:
                FUZZ_CHECK(it->second == std::to_string(value.u));
                break;
            case LibraryReading::Kind::Integer:
                FUZZ_CHECK(it->second == std::to_string(value.i));
                break;
            case LibraryReading::Kind::Float:
                FUZZ_CHECK(std::strtod(it->second.c_str(), nullptr) == value.d);
                break;
            case LibraryReading::Kind::Other:
                break;
        }
    }
}

void CheckWhatTheBridgeDid(Harness& h, const Reading& reading, const std::vector<fp::LogLine>& lines) {
    const auto& read = reading.map;
    size_t errors = 0;
    for (const auto& line : lines) {
        if (line.level != fp::LogLevel::Error) continue;
        ++errors;
        // The refusal goes to the log as it was read, byte offset and all.
        FUZZ_CHECK(line.text == reading.refusal.Text());
    }
    FUZZ_CHECK(errors == (read ? 0u : 1u));
    std::optional<std::string> cmd, value, sn;
    if (read) {
        if (auto it = read->find("cmd"); it != read->end()) cmd = it->second;
        if (auto it = read->find("value"); it != read->end()) value = it->second;
        if (auto it = read->find("sn"); it != read->end()) sn = it->second;
    }
    if ((cmd == "GetGold" || cmd == "GetLastGold") && value) {
        FUZZ_CHECK(h.home.messages.size() == 1);
        FUZZ_CHECK(h.home.messages[0].name ==
                   (cmd == "GetGold" ? MessageName::RefreshGold : MessageName::RefreshMosquito));
        FUZZ_CHECK(h.home.messages[0].arg0 == value);
        FUZZ_CHECK(h.serials.empty());
    } else if (cmd == "GetDeviceInfo") {
        FUZZ_CHECK(h.home.messages.size() == 1);
        FUZZ_CHECK(h.home.messages[0].name == MessageName::InitGoldAndPet);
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

    h.log.Clear();
    h.bridge.AppMsg(text);
    const auto lines = h.log.Lines();
    const Reading reading = ReadByBridge(text);
    CompareWithLibrary(text, reading);
    CheckWhatTheBridgeDid(h, reading, lines);
    return 0;
}
