// The state machine on a real World: which steps run on a change, in which
// order, and how a change waits for an enter routine that spans frames.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/fsm/StateMachine.hpp"

namespace fp {
namespace {

// Drives a StateMachine through a component that records each step it runs together with the state
// current at that moment, so one trace shows both order and timing. The fixture puts that
// component on an object in a real World, because enter routines only advance when the world
// steps. Tests set the component's options first, then call Change(), step frames where a routine
// waits, and compare the trace. The last test checks which names and values the machine rejects.
enum class Light { Red, Amber, Green, Off };

// Red has exit and finally steps; Amber's enter is a routine of `amberFrames`
// frames that may close with a change of its own; Green's enter is plain;
// Off has no steps.
class Lamp : public Component {
public:
    std::vector<std::string> trace;
    // Read while the routine runs, so set it before the change to Amber; 0 makes the routine
    // finish inside Change().
    int amberFrames = 3;
    std::optional<Light> amberCloses;  // the change Amber's routine makes as it ends
    std::optional<Light> greenChains;  // the change Green's enter makes at once
    // The names stand in enumerator order, since NameOf() and the step names depend on matching
    // each name to its value. The machine is also given the component itself, whose object its
    // routines live and end with.
    StateMachine<Light> fsm{*this, {"Red", "Amber", "Green", "Off"}};

    Lamp() {
        fsm.Bind("Red_Enter", [this] { Note("Red_Enter"); });
        fsm.Bind("Red_Exit", [this] { Note("Red_Exit"); });
        fsm.Bind("Red_Finally", [this] { Note("Red_Finally"); });
        fsm.BindRoutine("Amber_Enter", [this] { return Amber(); });
        fsm.Bind("Green_Enter", [this] {
            Note("Green_Enter");
            // This runs inside the enter step, so the machine receives a change while it is still
            // handling one.
            if (greenChains) fsm.Change(*greenChains);
        });
    }

    // Notes the step with the state current while it runs.
    void Note(const std::string& step) {
        // Current() is empty before the first change, so it is tested before its name is looked
        // up.
        const auto now = fsm.Current();
        trace.push_back(step + "@" + (now ? fsm.NameOf(*now) : std::string("none")));
    }

    Routine Amber() {
        Note("Amber_Enter");
        // The part before the first wait runs inside Change(); each wait then costs one world
        // step, so 3 waits end in the third Frame().
        for (int i = 0; i < amberFrames; ++i) co_await NextFrame{};
        // The routine is still running here, so the change is held: the note below still reads
        // Amber, and the new state is entered only after the routine returns.
        if (amberCloses) fsm.Change(*amberCloses);
        Note("Amber_Done");
    }
};

class StateMachineTest : public testing::Test {
protected:
    // One world step of a sixtieth of a second, which resumes waiting routines once.
    void Frame() { world.Step(1 / 60.0f); }

    World world;
    Lamp& lamp = world.CreateObject("Lamp").AddComponent<Lamp>();
};

TEST_F(StateMachineTest, NoStateBeforeTheFirstChangeThenOnlyTheEnterStep) {
    EXPECT_EQ(lamp.fsm.Current(), std::nullopt);
    lamp.fsm.Change(Light::Red);
    EXPECT_EQ(lamp.fsm.Current(), Light::Red);
    EXPECT_EQ(lamp.trace, (std::vector<std::string>{"Red_Enter@Red"}));
}

TEST_F(StateMachineTest, ExitThenFinallyInTheOldStateThenEnterInTheNew) {
    lamp.fsm.Change(Light::Red);
    lamp.trace.clear();
    lamp.fsm.Change(Light::Green);
    // The state switches between finally and enter: both leaving steps still see Red, and the
    // enter step already sees Green.
    EXPECT_EQ(lamp.trace, (std::vector<std::string>{"Red_Exit@Red", "Red_Finally@Red", "Green_Enter@Green"}));
}

TEST_F(StateMachineTest, AChangeToTheCurrentStateRunsNoStep) {
    lamp.fsm.Change(Light::Red);
    lamp.trace.clear();
    lamp.fsm.Change(Light::Red);
    EXPECT_TRUE(lamp.trace.empty());
    EXPECT_EQ(lamp.fsm.Current(), Light::Red);
}

TEST_F(StateMachineTest, AStateWithoutStepsIsEnteredAndLeftQuietly) {
    lamp.fsm.Change(Light::Off);
    lamp.fsm.Change(Light::Green);
    EXPECT_EQ(lamp.trace, (std::vector<std::string>{"Green_Enter@Green"}));
}

TEST_F(StateMachineTest, AnEnterRoutineStartsAtOnceAndHoldsChangesUntilItEnds) {
    lamp.fsm.Change(Light::Amber);
    EXPECT_EQ(lamp.trace, (std::vector<std::string>{"Amber_Enter@Amber"}));
    EXPECT_TRUE(lamp.fsm.Entering());
    lamp.fsm.Change(Light::Red);
    // First of the routine's three frames; Red stays held through it.
    Frame();
    lamp.fsm.Change(Light::Green);  // replaces the held Red
    EXPECT_EQ(lamp.fsm.Held(), Light::Green);
    Frame();
    EXPECT_EQ(lamp.fsm.Current(), Light::Amber);
    Frame();  // the third frame ends the routine
    EXPECT_EQ(lamp.fsm.Current(), Light::Green);
    EXPECT_EQ(lamp.fsm.Held(), std::nullopt);
    // Red was overwritten while held, so it leaves no step in the trace at all.
    EXPECT_EQ(lamp.trace,
              (std::vector<std::string>{"Amber_Enter@Amber", "Amber_Done@Amber", "Green_Enter@Green"}));
}

TEST_F(StateMachineTest, TheRoutinesOwnClosingChangeSupersedesEarlierRequests) {
    lamp.amberCloses = Light::Off;
    lamp.fsm.Change(Light::Amber);
    // Held first, then replaced by Off when the routine makes its own change on the third frame:
    // the last request wins, whoever makes it.
    lamp.fsm.Change(Light::Green);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(lamp.fsm.Current(), Light::Off);
    EXPECT_FALSE(lamp.fsm.Entering());
}

TEST_F(StateMachineTest, AHeldChangeToTheStateCurrentWhenTheRoutineEndsRunsNoStep) {
    lamp.fsm.Change(Light::Amber);
    // Amber is already current but still entering, so this request is held and compared with the
    // current state only when the routine ends. It must neither restart the routine nor stay
    // behind as a held change.
    lamp.fsm.Change(Light::Amber);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(lamp.fsm.Current(), Light::Amber);
    EXPECT_EQ(lamp.trace, (std::vector<std::string>{"Amber_Enter@Amber", "Amber_Done@Amber"}));
    lamp.fsm.Change(Light::Green);  // nothing holds it any more
    EXPECT_EQ(lamp.fsm.Current(), Light::Green);
}

TEST_F(StateMachineTest, AnEnterRoutineWithoutAWaitHoldsNothing) {
    lamp.amberFrames = 0;
    lamp.fsm.Change(Light::Amber);
    // With no wait the routine is over before Change() returns, so the next change takes effect at
    // once.
    EXPECT_FALSE(lamp.fsm.Entering());
    lamp.fsm.Change(Light::Red);
    EXPECT_EQ(lamp.fsm.Current(), Light::Red);
}

TEST_F(StateMachineTest, AnEnterRoutineClosingWithAChangeAtOnceTakesItAsItEnds) {
    lamp.amberFrames = 0;
    lamp.amberCloses = Light::Green;
    lamp.fsm.Change(Light::Amber);
    EXPECT_EQ(lamp.fsm.Current(), Light::Green);
    // The same order as with a routine that spans frames: Amber finishes its last note before
    // Green is entered, though all of it happens within one Change() call.
    EXPECT_EQ(lamp.trace,
              (std::vector<std::string>{"Amber_Enter@Amber", "Amber_Done@Amber", "Green_Enter@Green"}));
}

TEST_F(StateMachineTest, AChangeMadeByAnEnterStepFollowsRightAfterIt) {
    lamp.greenChains = Light::Red;
    lamp.fsm.Change(Light::Green);
    EXPECT_EQ(lamp.fsm.Current(), Light::Red);
    // Green's step completes before Red's begins, and no frame is needed between them.
    EXPECT_EQ(lamp.trace, (std::vector<std::string>{"Green_Enter@Green", "Red_Enter@Red"}));
}

TEST_F(StateMachineTest, ARoutineStoppedFromOutsideNoLongerHoldsChanges) {
    lamp.fsm.Change(Light::Amber);
    lamp.Owner().SetActive(false);  // an inactive object's routines end
    // Reactivating does not bring the routine back. Amber remains current but is no longer
    // entering, so the next change is taken directly.
    lamp.Owner().SetActive(true);
    EXPECT_FALSE(lamp.fsm.Entering());
    lamp.fsm.Change(Light::Red);
    EXPECT_EQ(lamp.fsm.Current(), Light::Red);
}

TEST_F(StateMachineTest, TheRoutineEndsWithItsOwner) {
    lamp.fsm.Change(Light::Amber);
    lamp.Owner().Destroy();
    Frame();
    for (int i = 0; i < 5; ++i) Frame();
    // The scheduler must keep no routine for an owner that has been destroyed.
    EXPECT_EQ(world.GetScheduler().RoutineCount(), 0u);
}

TEST(StateMachineBinding, StepNamesMustNameAStateAndAKnownStep) {
    World world;
    Lamp& lamp = world.CreateObject("Lamp").AddComponent<Lamp>();
    EXPECT_THROW(lamp.fsm.Bind("Blue_Enter", [] {}), std::invalid_argument);
    EXPECT_THROW(lamp.fsm.Bind("Red_Leave", [] {}), std::invalid_argument);
    // An exit step cannot be a routine, even though Red and Exit are both valid names.
    EXPECT_THROW(lamp.fsm.BindRoutine("Red_Exit", [] { return Routine{}; }), std::invalid_argument);
    // Four names cover the values 0 to 3, so 7 has no state.
    EXPECT_THROW(lamp.fsm.Change(static_cast<Light>(7)), std::out_of_range);
}

}  // namespace
}  // namespace fp
