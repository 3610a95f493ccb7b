// Fuzzes the scenario reader: the input is a scenario file. Reading must
// either give the steps, each on a line the file has, or refuse the file
// with a ScenarioError naming a line it has (or the one after the last, for
// a read failure) and a reason; no other failure may come out. Every line is
// also read as a clock duration, which gives a duration or none, never a
// failure.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScenarioParser.hpp"
#include "fuzz/FuzzCheck.hpp"

namespace {

void CheckLines(const std::vector<fp::ScenarioStep>& steps, int lines) {
    for (const auto& step : steps) {
        FUZZ_CHECK(step.line >= 1 && step.line <= lines);
        CheckLines(step.steps, lines);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    {
        std::istringstream count(text);
        for (std::string line; std::getline(count, line);) {
            ++lines;
            (void)fp::ScenarioParser::ParseDuration(line);
        }
    }
    std::istringstream in(text);
    try {
        CheckLines(fp::ScenarioParser::Parse(in), lines);
    } catch (const fp::ScenarioError& e) {
        FUZZ_CHECK(e.Line() >= 1 && e.Line() <= lines + 1);
        FUZZ_CHECK(!e.Reason().empty());
    }
    return 0;
}
