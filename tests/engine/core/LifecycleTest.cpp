// How the frame loop drives a component through its life.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/core/World.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

// Steps Worlds by hand and compares the callbacks of small components, in order, with a
// written-out list. Components push lines such as A:update onto this one shared list; a test
// empties it, acts, and compares what has come in since, so a test that uses it must start by
// clearing it. The first part follows a component from creation to removal. The rest covers a
// service that outlives its World, changes made from inside OnDisable and OnDestroy, and the frame
// walk with its active state.
std::vector<std::string> gEvents;

// Writes "<object>:<callback>" for every callback it receives.
class Recorder : public Component {
public:
    // Gets the component itself, so a hook can reach its owner or clear itself. A test sets it
    // after AddComponent, so create and enable have already been noted by then.
    std::function<void(Recorder&)> onUpdate;  // runs inside OnUpdate
    std::function<void(Recorder&)> onStart;
    void Note(const char* what) { gEvents.push_back(Owner().name + ":" + what); }

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override {
        Note("start");
        if (onStart) onStart(*this);
    }
    void OnUpdate() override {
        // Noted before the hook runs, so whatever the hook causes comes later in the list, and the
        // line is there even if the hook throws.
        Note("update");
        if (onUpdate) onUpdate(*this);
    }
    void OnAfterUpdate() override { Note("after"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    World world;
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, CreationRunsBeforeAddReturnsAndStartWaitsForTheNextFrame) {
    // AddComponent itself runs create and enable; start needs a Step and comes once, right before
    // the first update.
    world.CreateObject("A").AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Events{"A:create", "A:enable"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Events{"A:start", "A:update", "A:after"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Events{"A:update", "A:after"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameIsFirstUpdatedInTheNext) {
    auto& a = world.CreateObject("A").AddComponent<Recorder>();
    a.onUpdate = [this](Recorder& self) {
        world.CreateObject("B").AddComponent<Recorder>();
        // The last statement, because it destroys the closure that is running. Without it each
        // frame would make another B.
        self.onUpdate = nullptr;
    };
    Take();
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Events{"A:start", "A:update", "B:create", "B:enable", "A:after"}));
    world.Step(0.1f);
    // Starts, updates and after-updates are three separate passes, so B starts before A updates.
    EXPECT_EQ(Take(), (Events{"B:start", "A:update", "B:update", "A:after", "B:after"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
    auto& a = world.CreateObject("A").AddComponent<Recorder>();
    auto& b = world.CreateObject("B").AddComponent<Recorder>();
    world.Step(0.1f);
    Take();
    a.onUpdate = [&](Recorder&) { b.Owner().Destroy(); };
    world.Step(0.1f);
    // B is already marked when its turn comes, so it is skipped, and its
    // removal comes after every after-update.
    EXPECT_EQ(Take(), (Events{"A:update", "A:after", "B:disable", "B:destroy"}));
    EXPECT_EQ(world.Find("B"), nullptr);
}

TEST_F(LifecycleTest, ObjectDestroyedInItsCreationFrameNeverStarts) {
    auto& a = world.CreateObject("A").AddComponent<Recorder>();
    a.onUpdate = [this](Recorder& self) {
        auto& b = world.CreateObject("B").AddComponent<Recorder>();
        // B has been enabled but not started: it gets disable and destroy to match, and no start.
        b.Owner().Destroy();
        self.onUpdate = nullptr;
    };
    Take();
    world.Step(0.1f);
    EXPECT_EQ(Take(),
              (Events{"A:start", "A:update", "B:create", "B:enable", "A:after", "B:disable", "B:destroy"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Events{"A:update", "A:after"}));
}

TEST_F(LifecycleTest, DestroyingAParentRemovesItsChildren) {
    auto& parent = world.CreateObject("P");
    world.CreateObject("C", &parent).AddComponent<Recorder>();
    Take();
    parent.Destroy();
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Events{"C:disable", "C:destroy"}));
    EXPECT_TRUE(world.Objects().empty());
}

TEST_F(LifecycleTest, InactiveObjectIsSkippedAndStartsWhenActivated) {
    auto& parent = world.CreateObject("P");
    world.CreateObject("C", &parent).AddComponent<Recorder>();
    // The child is switched off through its parent while its own flag stays on. Its start is still
    // owed and comes in the first Step after reactivation, after a second enable.
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Events{"C:create", "C:enable", "C:disable"}));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Events{"C:enable", "C:start", "C:update", "C:after"}));
}

TEST_F(LifecycleTest, DisabledComponentIsNotUpdated) {
    auto& a = world.CreateObject("A").AddComponent<Recorder>();
    world.Step(0.1f);
    Take();
    a.SetEnabled(false);
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Events{"A:disable"}));
    a.SetEnabled(true);
    // Enable comes straight from SetEnabled, with no start: that has already run.
    EXPECT_EQ(Take(), (Events{"A:enable"}));
}

TEST_F(LifecycleTest, FailingComponentIsLoggedAndTheOthersRunOn) {
    LogCapture log;
    auto& bad = world.CreateObject("Bad").AddComponent<Recorder>();
    // World catches what the callback throws and logs the class, the callback and the message. The
    // component isn't switched off: it fails again in the second frame, and its after-update runs
    // both times.
    bad.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    world.CreateObject("Good").AddComponent<Recorder>();
    world.Step(0.1f);
    world.Step(0.1f);
    const Events e = Take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "Good:update"), 2);
    EXPECT_EQ(std::count(e.begin(), e.end(), "Bad:after"), 2);
    EXPECT_EQ(log.Count("Recorder OnUpdate failed: boom"), 2u);
    EXPECT_TRUE(log.HasError());
}

TEST_F(LifecycleTest, WeakLinkReadsUnsetOnceItsTargetIsRemoved) {
    auto& obj = world.CreateObject("A");
    auto& rec = obj.AddComponent<Recorder>();
    Ref<Recorder> link(rec);
    Ref<SceneObject> objLink(obj);
    // Destroy just marks, so the component can still be reached through its link until Step
    // removes it.
    obj.Destroy();
    EXPECT_EQ(link.Get(), &rec);  // still there until the frame ends
    world.Step(0.1f);
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(objLink.Get(), nullptr);
    // A newcomer in the freed slot is not mistaken for the old target.
    auto& other = world.CreateObject("B").AddComponent<Recorder>();
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(Ref<Recorder>(other).Get(), &other);
}

// Claims the single place at creation and gives it up at removal. A second Solo finds it taken,
// and its object is marked for destruction while AddComponent still returns normally.
class Solo : public Component, public Singleton<Solo> {
protected:
    void OnCreate() override { ClaimInstance(); }
    void OnDestroy() override { ReleaseInstance(); }
};

TEST_F(LifecycleTest, SecondSingletonDestroysItselfAtCreation) {
    auto& first = world.CreateObject("First").AddComponent<Solo>();
    auto& secondObj = world.CreateObject("Second");
    secondObj.AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &first);
    EXPECT_TRUE(secondObj.IsDestroying());
    world.Step(0.1f);
    EXPECT_EQ(world.Find("Second"), nullptr);
    // Asked again after the second one's OnDestroy has run: its ReleaseInstance must not clear a
    // place that the first one holds.
    EXPECT_EQ(Solo::Instance(), &first);
    first.Owner().Destroy();
    world.Step(0.1f);
    EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneChange) {
    auto& kept = world.CreateObject("Manager");
    kept.keepAcrossScenes = true;
    world.CreateObject("Pond");
    // Called outside a frame, it removes at once; no Step is needed before the lookups.
    world.UnloadScene();
    EXPECT_EQ(world.Find("Pond"), nullptr);
    EXPECT_EQ(world.Find("Manager"), &kept);
}

TEST_F(LifecycleTest, TimeAdvancesByTheFrameTime) {
    world.Step(0.25f);
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(world.FrameTime(), 0.5f);
    EXPECT_DOUBLE_EQ(world.GameTime(), 0.75);
    EXPECT_EQ(world.FrameCount(), 2u);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// A service told that its World ends may be destroyed after it.
class Watcher : public FrameService {
public:
    // Null once the world has ended, which tells the destructor there is nothing to unregister
    // from.
    World* world = nullptr;
    int endings = 0;
    explicit Watcher(World& w) : world(&w) { w.AddService(*this); }
    // Covers both orders of destruction: a world still alive is told to forget this service, and
    // one that ended has already cleared the field.
    ~Watcher() override {
        if (world) world->RemoveService(*this);
    }
    void OnWorldEnding(World&) override {
        ++endings;
        world = nullptr;
    }
};

TEST(FrameServiceTest, ServiceOutlivingItsWorldIsToldOnce) {
    auto world = std::make_unique<World>();
    Watcher watcher(*world);
    world->Step(0.1f);
    // Ends the world first; left to scope, the watcher would go first, being declared later.
    world.reset();
    EXPECT_EQ(watcher.endings, 1);
    EXPECT_EQ(watcher.world, nullptr);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// Runs a hook from OnDestroy / OnDisable.
class OnDestroyHook : public Component {
public:
    std::function<void()> onDestroy;
    std::function<void()> onDisable;

protected:
    void OnDestroy() override {
        // An unset hook has to be skipped, since calling an empty std::function throws.
        if (onDestroy) onDestroy();
    }
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};

class Counted : public Component {
public:
    // Shared by every Counted and kept across tests, so a test resets it before the destruction it
    // counts.
    static inline int destroyed = 0;

protected:
    void OnDestroy() override { ++destroyed; }
};

TEST(TeardownTest, ComponentAddedDuringRemovalIsDestroyedWithItsObject) {
    World world;
    auto& a = world.CreateObject("A");
    a.AddComponent<Counted>();
    auto& b = world.CreateObject("B");
    Ref<SceneObject> aLink(a);
    b.AddComponent<OnDestroyHook>().onDestroy = [aLink] {
        // A is being removed in the same Step, yet the link still finds it. The added component
        // must be destroyed too: one from the start and one from here make 2.
        if (SceneObject* o = aLink.Get()) o->AddComponent<Counted>();
    };
    Counted::destroyed = 0;
    a.Destroy();
    b.Destroy();
    world.Step(0.1f);
    EXPECT_EQ(Counted::destroyed, 2);
    world.Step(0.1f);  // nothing left behind in the lists
    EXPECT_TRUE(world.Objects().empty());
}

TEST(TeardownTest, UnloadingFromOnDestroyOutsideAFrameOnlyMarks) {
    World world;
    world.CreateObject("Other");
    auto& a = world.CreateObject("A");
    World* w = &world;
    // Calls UnloadScene again from within the UnloadScene below. The inner call has to leave the
    // removing to the outer one, which is still at work on the objects.
    a.AddComponent<OnDestroyHook>().onDestroy = [w] { w->UnloadScene(); };
    world.UnloadScene();
    EXPECT_TRUE(world.Objects().empty());
}

TEST(TeardownTest, ObjectMadeWhileTheWorldEndsIsDestroyedAndItsLinkUnset) {
    Ref<SceneObject> late;
    Counted::destroyed = 0;
    {
        World world;
        World* w = &world;
        // Runs inside the World's destructor. The object made there must still get its OnDestroy,
        // or the count would stay 0.
        world.CreateObject("A").AddComponent<OnDestroyHook>().onDestroy = [w, &late] {
            SceneObject& o = w->CreateObject("Late");
            o.AddComponent<Counted>();
            late = o;
        };
    }
    EXPECT_EQ(late.Get(), nullptr);
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST(TeardownTest, CurrentWorldIsTheNewestLiveOne) {
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    EXPECT_EQ(World::Current(), second.get());
    first.reset();  // out of order
    EXPECT_EQ(World::Current(), second.get());
    second.reset();
    EXPECT_EQ(World::Current(), nullptr);
}

TEST(TeardownTest, ChildMovedOutDuringDeactivationDoesNotHideItsSibling) {
    World world;
    auto& parent = world.CreateObject("P");
    auto& elsewhere = world.CreateObject("Elsewhere");
    auto& c1 = world.CreateObject("C1", &parent);
    auto& c2 = world.CreateObject("C2", &parent);
    SceneObject* e = &elsewhere;
    SceneObject* moved = &c1;
    // Takes C1 out of the parent's children in the middle of the deactivation. C2 then moves up a
    // place, and a plain index walk over the live list would pass over it.
    c1.AddComponent<OnDestroyHook>().onDisable = [e, moved] { moved->SetParent(e); };
    int disabled = 0;
    c2.AddComponent<OnDestroyHook>().onDisable = [&disabled] { ++disabled; };
    parent.SetActive(false);
    EXPECT_EQ(disabled, 1);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// Only an update of its own, or only an after-update: the walk that skips
// components without one keeps calling these, in creation order.
class OnlyUpdate : public Component {
protected:
    void OnUpdate() override { gEvents.push_back(Owner().name + ":update"); }
};
class OnlyAfter : public Component {
protected:
    void OnAfterUpdate() override { gEvents.push_back(Owner().name + ":after"); }
};
class Quiet : public Component {};

TEST(FrameWalkTest, ComponentsWithoutAnUpdateOfTheirOwnLeaveTheOthersInCreationOrder) {
    gEvents.clear();
    World world;
    // A takes no part in the updates and B none in the after-updates; Q1 and Q2 sit among them and
    // should not disturb the order.
    world.CreateObject("A").AddComponent<OnlyAfter>();
    world.CreateObject("Q1").AddComponent<Quiet>();
    world.CreateObject("B").AddComponent<OnlyUpdate>();
    world.CreateObject("C").AddComponent<Recorder>();
    world.CreateObject("Q2").AddComponent<Quiet>();
    // Drops the create and enable that C noted when it was added.
    gEvents.clear();
    for (int frame = 0; frame < 3; ++frame) {
        world.Step(0.1f);
        const Events expected = frame == 0 ? Events{"C:start", "B:update", "C:update", "A:after", "C:after"}
                                           : Events{"B:update", "C:update", "A:after", "C:after"};
        EXPECT_EQ(std::exchange(gEvents, {}), expected) << "frame " << frame;
    }
    // Made later, after the quiet ones: it takes its place at the end; a
    // destroyed one is no longer effective and leaves.
    world.CreateObject("D").AddComponent<OnlyUpdate>();
    world.Find("B")->Destroy();
    for (int frame = 0; frame < 2; ++frame) {
        world.Step(0.1f);
        EXPECT_EQ(std::exchange(gEvents, {}), (Events{"C:update", "D:update", "A:after", "C:after"}));
    }
}

// The active state read by the walk is kept as flags and parents change;
// it must equal the walk up the parents after every move.
bool ClimbedActive(const SceneObject& o) {
    // Starts at the object itself, so its own flag counts, and ends past a root, whose parent is
    // null.
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (!p->ActiveSelf()) return false;
    return true;
}

struct MoveCase {
    const char* name;
    // Each case gets the same tree, Root > Mid > Leaf with Other beside it, and changes it in its
    // own way.
    std::function<void(World&, SceneObject& root, SceneObject& mid, SceneObject& leaf, SceneObject& other)>
        move;
};

class ActiveInHierarchy : public testing::TestWithParam<MoveCase> {};

TEST_P(ActiveInHierarchy, FollowsEveryParentAfterAMove) {
    World world;
    SceneObject& root = world.CreateObject("Root");
    SceneObject& mid = world.CreateObject("Mid", &root);
    SceneObject& leaf = world.CreateObject("Leaf", &mid);
    SceneObject& other = world.CreateObject("Other");
    // The leaf is the deepest object, so its update depends on every flag above it.
    auto& updates = leaf.AddComponent<OnlyUpdate>();
    gEvents.clear();
    GetParam().move(world, root, mid, leaf, other);
    for (SceneObject* o : world.Objects()) EXPECT_EQ(o->ActiveInHierarchy(), ClimbedActive(*o)) << o->name;
    world.Step(0.1f);
    const bool updated = !gEvents.empty();
    // Ties the kept state to behaviour: the leaf was updated in that Step exactly if it counts as
    // effective.
    EXPECT_EQ(updated, updates.IsEffective());
    gEvents.clear();
}

INSTANTIATE_TEST_SUITE_P(
    FrameWalkTest, ActiveInHierarchy,
    testing::Values(MoveCase{"GrandparentOff", [](World&, SceneObject& r, SceneObject&, SceneObject&,
                                                  SceneObject&) { r.SetActive(false); }},
                    MoveCase{"GrandparentOffAndOnAgain",
                             [](World&, SceneObject& r, SceneObject&, SceneObject&, SceneObject&) {
                                 r.SetActive(false);
                                 // The children's own flags were not touched, so they are active
                                 // again.
                                 r.SetActive(true);
                             }},
                    MoveCase{"ParentOffThenGrandparentOn",
                             [](World&, SceneObject& r, SceneObject& m, SceneObject&, SceneObject&) {
                                 r.SetActive(false);
                                 m.SetActive(false);
                                 // Root is on again, but Mid's own flag is still off and keeps
                                 // Leaf inactive.
                                 r.SetActive(true);
                             }},
                    MoveCase{"MovedUnderAnInactiveObject",
                             [](World&, SceneObject&, SceneObject& m, SceneObject&, SceneObject& o) {
                                 o.SetActive(false);
                                 m.SetParent(&o);
                             }},
                    MoveCase{"MovedOutFromUnderAnInactiveObject",
                             [](World&, SceneObject& r, SceneObject&, SceneObject& l, SceneObject&) {
                                 r.SetActive(false);
                                 // With no parent Leaf is a root, and its own flag, still on,
                                 // decides.
                                 l.SetParent(nullptr);
                             }},
                    MoveCase{"InactiveObjectMovedUnderAnActiveOne",
                             [](World&, SceneObject&, SceneObject& m, SceneObject& l, SceneObject& o) {
                                 m.SetActive(false);
                                 l.SetActive(false);
                                 l.SetParent(&o);
                                 // Mid is off but no longer above Leaf; Leaf's own flag and the
                                 // active Other decide now.
                                 l.SetActive(true);
                             }},
                    MoveCase{"RefusedCycle",
                             [](World&, SceneObject& r, SceneObject&, SceneObject& l, SceneObject&) {
                                 l.SetActive(false);
                                 // If it were taken, the climb up the parents would never end.
                                 r.SetParent(&l);  // would make a cycle: refused
                             }},
                    MoveCase{"SiblingDeactivatedTakesNothingWithIt",
                             [](World& w, SceneObject&, SceneObject& m, SceneObject&, SceneObject&) {
                                 w.CreateObject("Sibling", &m).SetActive(false);
                             }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace fp
