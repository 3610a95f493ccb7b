// The soak's short form, for the sanitizer build: an hour of game time
// (216,000 frames) of the home scene played by the AutoPlayer, from a
// new player through insects caught by the hundred. No error line; after
// the first ten minutes the live heap stays within 256 KiB; nothing leaks
// (LeakSanitizer's check right after the run, and again at exit). The
// day-long form is bench/soak.
#include <gtest/gtest.h>

#include "app/SoakRun.hpp"
#include "tests/support/TempFolder.hpp"

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_do_recoverable_leak_check();
#endif

namespace fp {
namespace {

TEST(SoakTest, AnHourOfPlayKeepsTheHeapFlatWithoutErrorsOrLeaks) {
    test::TempFolder storage;
    SoakRun::Options o;
    o.storage = storage.Path();
    o.frames = 216000;
    o.sampleEvery = 3600;  // a minute
    const SoakRun::Result r = SoakRun::Run(o);
    ASSERT_TRUE(r.started);
    EXPECT_GE(r.frames, o.frames);
    EXPECT_GE(r.counts.eaten + r.counts.caged, 100u) << "the run caught too little to prove anything";
    EXPECT_GE(r.reachedLevel, 5);
    EXPECT_EQ(r.errorLines, 0u);
    for (const auto& e : r.firstErrors) ADD_FAILURE() << e;
    constexpr uint64_t kWarmUp = 36000;  // ten minutes of game time
    const int64_t heapSpread = SoakRun::Spread(r, kWarmUp, true);
    // A day's run may spread by 1 MiB; an hour's, by far less. A record that
    // grows with every sound played (half a MiB an hour) fails here.
    EXPECT_LE(heapSpread, 256 << 10) << "the live heap grew by " << heapSpread << " bytes after the warm-up";
    for (const auto& s : r.samples) {
        RecordProperty("heap_at_" + std::to_string(s.frame), std::to_string(s.heap));
    }
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (see above)";
#endif
}

}  // namespace
}  // namespace fp
