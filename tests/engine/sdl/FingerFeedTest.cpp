// Mouse and touch events become the engine's fingers, in screen pixels with
// the origin at the bottom-left.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Screen.hpp"
#include "engine/sdl/FingerFeed.hpp"
#include "engine/services/EngineServices.hpp"

namespace fp {
namespace {

// Builds SDL mouse and touch events by hand, feeds them to a FingerFeed, and looks at the fingers
// that Input reports after the next world step. Feeding alone shows nothing: a test calls Feed for
// each event and then Frame, which steps the world and returns the list. Mouse points are scaled
// from window to drawable size, touches from fractions of the window, and both are turned over so
// that y counts from the bottom. The fixture sets the shared Screen size and resets it when it
// goes.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
    }
    return e;
}

// SDL gives touch positions as fractions from 0 to 1 with y growing downwards. The device tells a
// real touch screen from SDL's own touches made out of the mouse.
SDL_Event Touch(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class FingerFeedTest : public testing::Test {
protected:
    FingerFeedTest() {
        Screen::SetSize(1080, 1920);
        // A 540 × 960 window on a display of two pixels per window point.
        feed.SetSizes({540, 960}, {1080, 1920});
    }
    ~FingerFeedTest() override { Screen::Reset(); }
    // Expects the event to be taken, which also holds for those that make no finger, such as a
    // move without the button.
    void Feed(const SDL_Event& e) { EXPECT_TRUE(feed.Feed(e, services.GetInput())); }
    // Returns a reference into Input, so the tests copy the list to keep it while they go on.
    const std::vector<Finger>& Frame() {
        world.Step(1 / 60.0f);
        return services.GetInput().Fingers();
    }

    World world;
    // Built on the world, so it has to stand after it; members are destroyed in reverse, and the
    // services go first.
    EngineServices services{world};
    FingerFeed feed;
};

TEST_F(FingerFeedTest, TheLeftButtonIsFingerZeroInDrawablePixelsFromTheBottom) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    auto fingers = Frame();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0].index, FingerFeed::kMouseFinger);
    // Two pixels per point: 100 becomes 200, and 200 from the top becomes 400, which is 1520 from
    // the bottom.
    EXPECT_EQ(fingers[0].screenPosition, (Vector2{200, 1920 - 400}));
    EXPECT_TRUE(fingers[0].down);

    Feed(Mouse(SDL_MOUSEMOTION, 110, 200));
    fingers = Frame();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0].ScreenDelta(), (Vector2{20, 0}));

    Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 210));
    fingers = Frame();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_TRUE(fingers[0].up);
    EXPECT_EQ(fingers[0].screenPosition, (Vector2{240, 1920 - 420}));
    // A lifted finger is reported for one frame with up set, and is gone in the next.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(FingerFeedTest, MovingWithoutTheButtonIsNoFinger) {
    Feed(Mouse(SDL_MOUSEMOTION, 10, 10));
    EXPECT_TRUE(Frame().empty());
    Feed(Mouse(SDL_MOUSEBUTTONUP, 10, 10));  // released after a press elsewhere
    EXPECT_TRUE(Frame().empty());
}

TEST_F(FingerFeedTest, MouseEventsMadeFromTouchesAreNotFingersTwice) {
    Feed(Touch(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    // SDL marks a mouse event that it made from a touch with this id; counted as well, the one
    // touch would be two fingers.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    const auto fingers = Frame();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0].index, 1);
    // Half of 1080 is 540; a quarter down from the top leaves three quarters of 1920, which is
    // 1440.
    EXPECT_EQ(fingers[0].screenPosition, (Vector2{540, 1440}));
}

TEST_F(FingerFeedTest, TouchesMadeFromTheMouseAreNotFingersTwice) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240));
    Feed(Touch(SDL_FINGERDOWN, 0, 0.5f, 0.25f, SDL_MOUSE_TOUCHID));
    Feed(Touch(SDL_FINGERMOTION, 0, 0.6f, 0.25f, SDL_MOUSE_TOUCHID));
    const auto fingers = Frame();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0].index, FingerFeed::kMouseFinger);
    // The touch made from the mouse must not take up an index either.
    EXPECT_EQ(feed.TouchesDown(), 0u);
    Feed(Touch(SDL_FINGERUP, 0, 0.6f, 0.25f, SDL_MOUSE_TOUCHID));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 270, 240));
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(FingerFeedTest, EachTouchHasItsOwnIndexWhileItIsDown) {
    Feed(Touch(SDL_FINGERDOWN, 500, 0.1f, 0.1f));
    Feed(Touch(SDL_FINGERDOWN, 501, 0.9f, 0.9f));
    ASSERT_EQ(Frame().size(), 2u);
    Feed(Touch(SDL_FINGERUP, 500, 0.1f, 0.1f));
    // A frame of its own for the lift, so that index 1 is free before the next touch comes down.
    Frame();
    Feed(Touch(SDL_FINGERDOWN, 502, 0.5f, 0.5f));  // the free index is taken again
    Feed(Touch(SDL_FINGERMOTION, 501, 0.8f, 0.9f));
    const auto fingers = Frame();
    ASSERT_EQ(fingers.size(), 2u);
    // Touch 500 had index 1 and 501 has 2. Touch 502 takes the free 1, while 501 keeps its own for
    // as long as it is down.
    const Finger* moved = services.GetInput().FindFinger(2);
    ASSERT_NE(moved, nullptr);
    // From 0.9 to 0.8 of the width is -0.1 * 1080 = -108 pixels.
    EXPECT_FLOAT_EQ(moved->ScreenDelta().x, -108);
    const Finger* fresh = services.GetInput().FindFinger(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->down);
    EXPECT_EQ(feed.TouchesDown(), 2u);
}

TEST_F(FingerFeedTest, AClickIsATapWhereItWasLifted) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480));
    Frame();
    Feed(Mouse(SDL_MOUSEBUTTONUP, 271, 480));
    Frame();
    // The place is that of the lift, 271 * 2 = 542, not of the press, which would be 540.
    EXPECT_EQ(services.GetInput().LastTap().screenPosition, (Vector2{542, 960}));
}

TEST_F(FingerFeedTest, OtherEventsAreLeftToTheWindow) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // False tells the caller that the event is still its own to handle.
    EXPECT_FALSE(feed.Feed(key, services.GetInput()));
}

}  // namespace
}  // namespace fp
