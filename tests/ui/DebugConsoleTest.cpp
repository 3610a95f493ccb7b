// The debug console keeps recent log lines short: at most 256 bytes of a
// line, cut where a character begins, then how long the line was. The log
// itself keeps every line whole.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"
#include "ui/DebugConsole.hpp"

namespace fp {
namespace {

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

struct LineCase {
    const char* name;
    std::string line;
    std::string kept;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleLine : public testing::TestWithParam<LineCase> {};

TEST_P(ConsoleLine, IsKeptShort) {
    EXPECT_EQ(DebugConsole::Shortened(GetParam().line), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    DebugConsoleTest, ConsoleLine,
    testing::Values(LineCase{"Short", "AppProxyManager Start", "AppProxyManager Start"},
                    LineCase{"ExactlyTheLimit", std::string(256, 'a'), std::string(256, 'a')},
                    LineCase{"OneByteOver", std::string(257, 'a'), std::string(256, 'a') + "… (257 bytes)"},
                    // After "xy", 84 three-byte characters end at byte 254; the 85th would end at 257.
                    LineCase{"CutBeforeAWideCharacter", "xy" + Repeat("青", 100),
                             "xy" + Repeat("青", 84) + "… (302 bytes)"},
                    LineCase{"EightMebibytes", std::string(8 << 20, 'z'),
                             std::string(256, 'z') + "… (8388608 bytes)"}),
    PrintedName{});

TEST(DebugConsoleTest, KeepsHugeLinesShortWhileTheLogKeepsThemWhole) {
    World world;
    LogCapture log;
    DebugConsole& console = world.CreateObject("Console").AddComponent<DebugConsole>();
    world.Step(1.0f / 60);
    const std::string huge = "【veldt】====== 接收到App数据 jsonStr = " + std::string(1 << 20, 'q');
    for (int i = 0; i < 50; ++i) Log::Info(huge);
    world.Step(1.0f / 60);
    ASSERT_EQ(console.Lines().size(), DebugConsole::kMaxLines);
    for (const std::string& line : console.Lines()) {
        EXPECT_LE(line.size(), DebugConsole::kMaxLineBytes + 32);
        EXPECT_NE(line.find("… (" + std::to_string(huge.size()) + " bytes)"), std::string::npos);
    }
    EXPECT_EQ(log.Count(huge), 50u);
}

}  // namespace
}  // namespace fp
