/*
 * Checks the written record of a run: log lines, host commands and plain lines go into one stream,
 * one entry to a line, and can be counted afterwards. The transcript picks up Log calls made while
 * it exists, without being handed them, so it is created before the first message. Masks have to
 * be added before the lines they are to change. They replace folders and device names in the
 * output, while counting still goes by the text as it was logged.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/RunTranscript.hpp"
#include "engine/platform/Log.hpp"

namespace fp {
namespace {

TEST(RunTranscript, LogLinesAndHostCommandsComeOutInTheOrderTheyHappened) {
    std::ostringstream out;
    RunTranscript t(out);
    Log::Info("before");
    // The command comes in spread over three lines and is written compact, so its layout doesn't
    // matter to the output.
    t.HostCommand("{\n  \"cmd\": \"GetGold\"\n}");
    Log::Error("after");
    Log::Debug("hidden");
    t.Line("dump {}");
    EXPECT_EQ(out.str(),
              "log info before\n"
              "host {\"cmd\":\"GetGold\"}\n"
              "log error after\n"
              "dump {}\n");
    EXPECT_EQ(t.HostCount("GetGold"), 1u);
    EXPECT_EQ(t.HostCount("GetLastGold"), 0u);
    EXPECT_EQ(t.LogCount("after", false), 1u);
    // With false the whole text has to match, with true a part is enough: "ft" is inside "after"
    // but isn't equal to it.
    EXPECT_EQ(t.LogCount("ft", false), 0u);
    EXPECT_EQ(t.LogCount("ft", true), 1u);
    // A debug line is not printed, so it cannot be expected either.
    EXPECT_EQ(t.LogCount("hidden", false), 0u);
}

TEST(RunTranscript, EveryEntryStaysOnOneLine) {
    // Control characters and the backslash are written as escapes, while the two UTF-8 bytes of
    // the accented letter pass unchanged. The space after \x01 also ends the hex escape in the C++
    // literal.
    EXPECT_EQ(RunTranscript::Escape("a\nb\r\tc\\d\x01 é"), "a\\nb\\r\\tc\\\\d\\x01 é");
    std::ostringstream out;
    RunTranscript t(out);
    // Text that isn't JSON can't be made compact, so it is written as it came, with its line break
    // escaped.
    t.HostCommand("not json\nat all");
    EXPECT_EQ(out.str(), "host not json\\nat all\n");
    EXPECT_EQ(t.HostCount(""), 1u);
}

TEST(RunTranscript, FoldersAreWrittenByName) {
    std::ostringstream out;
    RunTranscript t(out);
    t.AddMask("/tmp/run", "$STORAGE");
    t.AddMask("/tmp/run/pkg", "$PACKAGE");  // the longer one wins where both fit
    Log::Info("Finnaly Path: /tmp/run/excel.sqlite from /tmp/run/pkg/assets");
    EXPECT_EQ(out.str(), "log info Finnaly Path: $STORAGE/excel.sqlite from $PACKAGE/assets\n");
}

TEST(RunTranscript, ARelativeFolderIsWrittenByNameOnlyWhereItIsAPath) {
    std::ostringstream out;
    RunTranscript t(out);
    // A bare "st" also occurs inside "GetLastGold", "first" and "the_st", and those must stay. It
    // is replaced at the start of a path or where it stands alone, as between quotes.
    t.AddMask("st", "$STORAGE");
    Log::Info("StandInHost: GetLastGold Finnaly Path: st/excel.sqlite");
    Log::Info("st");
    Log::Info("\"st\" first, then st/data.sqlite and the_st/x");
    EXPECT_EQ(out.str(),
              "log info StandInHost: GetLastGold Finnaly Path: $STORAGE/excel.sqlite\n"
              "log info $STORAGE\n"
              "log info \"$STORAGE\" first, then $STORAGE/data.sqlite and the_st/x\n");
}

TEST(RunTranscript, AWholeLineMaskLeavesTheTextInOtherLines) {
    std::ostringstream out;
    RunTranscript t(out);
    // A line mask applies when the whole message equals the text, unlike a folder mask, which also
    // works inside a message.
    t.AddLineMask("Linux x86_64", "$DEVICE");
    Log::Info("Linux x86_64");
    Log::Info("built for Linux x86_64");
    EXPECT_EQ(out.str(), "log info $DEVICE\nlog info built for Linux x86_64\n");
    // Expectations match what the game wrote.
    EXPECT_EQ(t.LogCount("Linux x86_64", false), 1u);
}

TEST(RunTranscript, RandomUuidsAreNumberedInTheOrderFirstSeen) {
    std::ostringstream out;
    RunTranscript t(out);
    Log::Info("caught 0f8fad5b-d9cb-469f-a165-70867728950e and 7c9e6679-7425-40de-944b-e07fc1f90ae7");
    // Numbers are kept across entries of both kinds, so the first id is uuid#1 again here. The
    // upper-case form isn't taken for a uuid and stays as it is.
    t.Line("again 0f8fad5b-d9cb-469f-a165-70867728950e, not 0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(out.str(),
              "log info caught uuid#1 and uuid#2\n"
              "again uuid#1, not 0F8FAD5B-D9CB-469F-A165-70867728950E\n");
}

}  // namespace
}  // namespace fp
