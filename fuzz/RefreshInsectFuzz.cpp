// Fuzzes the reading of the "RefreshInsect" id list. The list is read twice,
// by InsectIdList and by the JSON library (through its event interface), and
// the two must agree: an array of integers that all fit 32 bits, with the
// same ids in the same order, or refused by both. Allowed differences: a
// number beyond a double, which the library refuses; a NUL byte outside
// text, where the library stops as if the input ended. An accepted list
// written back must read as the same ids, in the compact form.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzCheck.hpp"
#include "game/InsectIdList.hpp"

namespace {

struct LibraryReading : nlohmann::json_sax<nlohmann::json> {
    bool syntaxError = false;
    bool outOfRange = false;
    bool idsOnly = true;  // an array whose members are all 32-bit integers
    bool array = false;
    int depth = 0;
    std::vector<int32_t> ids;

    bool Other() {
        idsOnly = false;
        return true;
    }
    bool Integer(int64_t v) {
        if (depth != 1 || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return Other();
        ids.push_back(static_cast<int32_t>(v));
        return true;
    }
    bool null() override { return Other(); }
    bool boolean(bool) override { return Other(); }
    bool number_integer(number_integer_t v) override { return Integer(v); }
    bool number_unsigned(number_unsigned_t v) override {
        return v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                   ? Other()
                   : Integer(static_cast<int64_t>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return Other(); }
    bool string(string_t&) override { return Other(); }
    bool binary(binary_t&) override { return Other(); }
    bool start_object(std::size_t) override {
        ++depth;
        return Other();
    }
    bool key(string_t&) override { return true; }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth == 0) {
            array = true;
        } else {
            Other();
        }
        ++depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        (ex.id == 406 ? outOfRange : syntaxError) = true;  // 406: a number beyond a double
        return false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<int32_t>> read = fp::InsectIdList::Parse(text);

    LibraryReading reference;
    nlohmann::json::sax_parse(text, &reference);
    if (!reference.outOfRange) {
        if (reference.syntaxError || !reference.array || !reference.idsOnly) {
            FUZZ_CHECK(!read);
        } else if (!read) {
            FUZZ_CHECK(text.find('\0') != std::string_view::npos);
        } else {
            FUZZ_CHECK(*read == reference.ids);
        }
    }

    if (read) {
        const std::string written = fp::InsectIdList::Write(*read);
        FUZZ_CHECK(written.find(' ') == std::string::npos);
        FUZZ_CHECK(fp::InsectIdList::Parse(written) == read);
        FUZZ_CHECK(nlohmann::json(*read).dump() == written);
    }
    return 0;
}
