// The mailbox bus: who gets a message, in which order, and what a failure does.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Templates.hpp"
#include "engine/core/World.hpp"
#include "host/InteractionScript.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "host/Register.hpp"
#include "tests/host/Inbox.hpp"

namespace fp {
namespace {

using test::Inbox;
using test::Named;
using Names = std::vector<std::string>;

// Exercises Mediator, which keeps a list of receivers per mailbox name and hands a message to
// those in the addressed list, one after another. Insect and Relay receivers append to one shared
// trail, so the order of deliveries across objects can be compared as a whole, while Inbox and
// PlainReceiver keep their own records. The fixture owns a World with one bus in it, and its
// helpers create a component on a new object and register it. The tests cover order, duplicates,
// nested sends, exceptions, changes during a delivery, and receivers or buses that leave the
// scene. InteractionScript is tested last as a sender.
std::vector<std::string> gTrail;  // "<who>:<message name>" per delivery, across receivers

// An insect as the bus sees it: reacts to "Destroy" for its own uuid only.
class Insect : public Component, public ColleagueReceiver {
public:
    std::string uuid;
    void OnColleagueMessage(const Message& msg) override {
        gTrail.push_back(uuid + ":" + msg.name.value_or(""));
        // The delivery is recorded before this check, so insects that ignore the message show up
        // in the trail too. Destroy marks the object, and it leaves the world at the next Step. A
        // message without a name or argument compares unequal and is ignored.
        if (msg.name == "Destroy" && msg.arg0 == uuid) Owner().Destroy();
    }
};

// Writes into the trail and may send on while handling.
class Relay : public Component, public ColleagueReceiver {
public:
    std::string who;
    // Runs after the entry is in the trail, so a nested send or an exception shows up behind the
    // delivery that caused it.
    std::function<void(const Message&)> onMessage;
    void OnColleagueMessage(const Message& msg) override {
        gTrail.push_back(who + ":" + msg.name.value_or(""));
        if (onMessage) onMessage(msg);
    }
};

// Receives nothing but is a plain object, not a component.
struct PlainReceiver : ColleagueReceiver {
    int count = 0;
    void OnColleagueMessage(const Message&) override { ++count; }
};

class MediatorTest : public testing::Test {
protected:
    // The trail is global and would carry over from one test to the next.
    void SetUp() override { gTrail.clear(); }

    template <class T>
    T& Make(const std::string& name) {
        // The component belongs to the world's new object; the reference must not be used once
        // that object has been destroyed and the world stepped.
        return world.CreateObject(name).AddComponent<T>();
    }
    Insect& MakeInsect(const std::string& uuid) {
        auto& insect = Make<Insect>("Mosquito " + uuid);
        insect.uuid = uuid;
        bus.RegisterMaibox(MessageMailbox::Mosquito, &insect);
        return insect;
    }
    Relay& MakeRelay(const std::string& who, const std::string& mailbox) {
        auto& relay = Make<Relay>(who);
        relay.who = who;
        bus.RegisterMaibox(mailbox, &relay);
        return relay;
    }

    // Must stay declared before the bus, whose initializer already creates an object in this
    // world.
    World world;
    Mediator& bus = world.CreateObject("Mediator").AddComponent<Mediator>();
};

TEST_F(MediatorTest, TheFirstBusIsTheInstance) {
    EXPECT_EQ(Mediator::Instance(), &bus);
}

TEST_F(MediatorTest, AMessageToAMailboxNobodyRegisteredIsDropped) {
    bus.Operation(MessageMailbox::Mosquito, Named("Destroy", "u1"));
    EXPECT_TRUE(gTrail.empty());
    // Nothing is created for it either.
    EXPECT_FALSE(bus.maiboxDict.contains(MessageMailbox::Mosquito));
}

TEST_F(MediatorTest, AMailboxWhoseListBecameEmptyKeepsItsListAndDropsMessages) {
    auto& only = MakeInsect("u1");
    bus.UnregisterMaibox(MessageMailbox::Mosquito, &only);
    bus.Operation(MessageMailbox::Mosquito, Named("Destroy", "u1"));
    EXPECT_TRUE(gTrail.empty());
    // A mailbox that was used once keeps its entry with an empty list, unlike one never
    // registered, which has no entry at all.
    ASSERT_TRUE(bus.maiboxDict.contains(MessageMailbox::Mosquito));
    EXPECT_TRUE(bus.maiboxDict.at(MessageMailbox::Mosquito).empty());
}

TEST_F(MediatorTest, EveryInsectGetsTheDestroyInRegistrationOrderAndOnlyTheNamedOneLeaves) {
    MakeInsect("u1");
    MakeInsect("u2");
    MakeInsect("u3");
    bus.Operation(MessageMailbox::Mosquito, Named("Destroy", "u2"));
    EXPECT_EQ(gTrail, (Names{"u1:Destroy", "u2:Destroy", "u3:Destroy"}));

    // Destroyed objects can be found until the world steps, so the lookups come after it.
    world.Step(0.02f);
    EXPECT_NE(world.Find("Mosquito u1"), nullptr);
    EXPECT_EQ(world.Find("Mosquito u2"), nullptr);
    EXPECT_NE(world.Find("Mosquito u3"), nullptr);
}

TEST_F(MediatorTest, MailboxNamesAreMatchedExactly) {
    MakeRelay("pet", MessageMailbox::Pet);
    // A different case or a trailing space names another mailbox, so neither of these two sends
    // reaches the relay.
    bus.Operation("pet", Named("Check"));
    bus.Operation("Pet ", Named("Check"));
    EXPECT_TRUE(gTrail.empty());
    bus.Operation("Pet", Named("Check"));
    EXPECT_EQ(gTrail, (Names{"pet:Check"}));
}

TEST_F(MediatorTest, AReceiverRegisteredTwiceGetsEachMessageTwiceUntilUnregisteredOnce) {
    auto& inbox = Make<Inbox>("Home");
    bus.RegisterMaibox(MessageMailbox::HomePanel, &inbox);
    bus.RegisterMaibox(MessageMailbox::HomePanel, &inbox);
    bus.Operation(MessageMailbox::HomePanel, Named("ShowUI"));
    EXPECT_EQ(inbox.Names(), (Names{"ShowUI", "ShowUI"}));

    // Takes out one of the two entries, so the next message arrives once: two names before it,
    // three after.
    bus.UnregisterMaibox(MessageMailbox::HomePanel, &inbox);
    bus.Operation(MessageMailbox::HomePanel, Named("HiddenUI"));
    EXPECT_EQ(inbox.Names(), (Names{"ShowUI", "ShowUI", "HiddenUI"}));
}

TEST_F(MediatorTest, UnregisterRemovesTheFirstOccurrenceAndKeepsTheOrderOfTheRest) {
    auto& a = MakeRelay("a", MessageMailbox::Pet);
    MakeRelay("b", MessageMailbox::Pet);
    bus.RegisterMaibox(MessageMailbox::Pet, &a);    // a, b, a
    bus.UnregisterMaibox(MessageMailbox::Pet, &a);  // b, a
    bus.Operation(MessageMailbox::Pet, Named("Check"));
    EXPECT_EQ(gTrail, (Names{"b:Check", "a:Check"}));
}

TEST_F(MediatorTest, UnregisteringWhatWasNeverRegisteredChangesNothing) {
    auto& registered = MakeRelay("pet", MessageMailbox::Pet);
    auto& stranger = Make<Relay>("stranger");
    // Neither call may fail, and the second must not create a list for the mailbox it names.
    bus.UnregisterMaibox(MessageMailbox::Pet, &stranger);         // a used mailbox
    bus.UnregisterMaibox(MessageMailbox::Mosquito, &registered);  // a mailbox never used
    EXPECT_FALSE(bus.maiboxDict.contains(MessageMailbox::Mosquito));
    bus.Operation(MessageMailbox::Pet, Named("Check"));
    EXPECT_EQ(gTrail, (Names{"pet:Check"}));
}

TEST_F(MediatorTest, ASendFromInsideAHandlerIsDeliveredBeforeTheOuterDeliveryGoesOn) {
    auto& pet = MakeRelay("pet", MessageMailbox::Pet);
    MakeRelay("home", MessageMailbox::HomePanel);
    MakeRelay("pet2", MessageMailbox::Pet);
    pet.onMessage = [this](const Message& msg) {
        // Operation returns after its receivers have run, so "home" handles the message before
        // "pet" is done, and "pet2" comes after both.
        if (msg.name == "LevelUp") bus.Operation(MessageMailbox::HomePanel, Named("LevelUp"));
        gTrail.push_back("pet:done");
    };
    bus.Operation(MessageMailbox::Pet, Named("LevelUp"));
    EXPECT_EQ(gTrail, (Names{"pet:LevelUp", "home:LevelUp", "pet:done", "pet2:LevelUp"}));
}

TEST_F(MediatorTest, AThrowingReceiverEndsTheDeliveryAndTheFailureReachesTheSender) {
    MakeRelay("first", MessageMailbox::Pet);
    auto& thrower = MakeRelay("thrower", MessageMailbox::Pet);
    MakeRelay("last", MessageMailbox::Pet);
    thrower.onMessage = [](const Message&) { throw std::runtime_error("handler failed"); };

    EXPECT_THROW(
        {
            try {
                bus.Operation(MessageMailbox::Pet, Named("Action", "Jump"));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "handler failed");
                throw;
            }
        },
        std::runtime_error);
    // The receiver registered after the thrower gets nothing, because the exception leaves
    // Operation at once.
    EXPECT_EQ(gTrail, (Names{"first:Action", "thrower:Action"}));

    // The bus is unharmed: the next message goes to everyone up to the thrower again.
    thrower.onMessage = nullptr;
    gTrail.clear();
    bus.Operation(MessageMailbox::Pet, Named("Check"));
    EXPECT_EQ(gTrail, (Names{"first:Check", "thrower:Check", "last:Check"}));
}

TEST_F(MediatorTest, ASecondBusRemovesItselfAndMessagesKeepGoingThroughTheFirst) {
    auto& second = world.CreateObject("Mediator 2").AddComponent<Mediator>();
    EXPECT_EQ(Mediator::Instance(), &bus);
    // The second bus is marked for removal as soon as it is added but stays in the world until the
    // step. The instance must not change at either point.
    EXPECT_TRUE(second.Owner().IsDestroying());
    MakeRelay("pet", MessageMailbox::Pet);
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Mediator 2"), nullptr);
    ASSERT_EQ(Mediator::Instance(), &bus);
    Mediator::Instance()->Operation(MessageMailbox::Pet, Named("Check"));
    EXPECT_EQ(gTrail, (Names{"pet:Check"}));
}

TEST_F(MediatorTest, TheInstanceIsClearedWhenTheBusGoes) {
    bus.Owner().Destroy();
    // The instance is checked after the step, when the destroyed bus has really been removed from
    // the world.
    world.Step(0.02f);
    EXPECT_EQ(Mediator::Instance(), nullptr);
}

TEST_F(MediatorTest, AReceiverRemovedWithoutUnregisteringIsSkipped) {
    auto& gone = MakeInsect("u1");
    MakeInsect("u2");
    gone.Owner().Destroy();
    world.Step(0.02f);  // u1 is removed from the scene but still listed

    // The argument matches no insect, so u2 stays in the world and its one entry in the trail
    // shows that it was reached.
    bus.Operation(MessageMailbox::Mosquito, Named("Destroy", "u9"));
    EXPECT_EQ(gTrail, (Names{"u2:Destroy"}));
    // The count leaves out the removed receiver, even though its entry is still in the list.
    EXPECT_EQ(bus.CountRegistered(MessageMailbox::Mosquito), 1u);

    // The dead entry is dropped at the next change of that mailbox.
    MakeInsect("u3");
    // Registering u3 drops the entry of u1, which leaves u2 and u3; without that the list would
    // hold 3.
    EXPECT_EQ(bus.maiboxDict.at(MessageMailbox::Mosquito).size(), 2u);
}

TEST_F(MediatorTest, AReceiverThatIsNoComponentIsDeliveredToo) {
    PlainReceiver plain;
    bus.RegisterMaibox(MessageMailbox::Pet, &plain);
    bus.Operation(MessageMailbox::Pet, Named("Check"));
    // The receiver is a local object and goes before the bus does, so its pointer has to leave the
    // list before the test ends. The second send also shows that it no longer receives.
    bus.UnregisterMaibox(MessageMailbox::Pet, &plain);
    bus.Operation(MessageMailbox::Pet, Named("Check"));
    EXPECT_EQ(plain.count, 1);
}

TEST_F(MediatorTest, RegistrationChangesDuringADeliveryDoNotReachThatDelivery) {
    auto& first = MakeRelay("first", MessageMailbox::Pet);
    auto& second = MakeRelay("second", MessageMailbox::Pet);
    // Made without MakeRelay so that it is not registered yet; that happens from inside the
    // delivery.
    auto& newcomer = Make<Relay>("newcomer");
    newcomer.who = "newcomer";
    // Enough newcomers that the list has to grow while it is walked.
    first.onMessage = [&](const Message&) {
        // Additions wait for the next message, while a removal counts at once: "second" was in the
        // list when the delivery began but is skipped, and none of the 64 new entries is reached.
        for (int i = 0; i < 64; ++i) bus.RegisterMaibox(MessageMailbox::Pet, &newcomer);
        bus.UnregisterMaibox(MessageMailbox::Pet, &second);
    };
    auto& third = MakeRelay("third", MessageMailbox::Pet);
    (void)third;
    bus.Operation(MessageMailbox::Pet, Named("Check"));
    EXPECT_EQ(gTrail, (Names{"first:Check", "third:Check"}));

    // Without this the next delivery would register another 64 entries.
    first.onMessage = nullptr;
    gTrail.clear();
    bus.Operation(MessageMailbox::Pet, Named("Check"));
    // "first" and "third" are left of the original three, followed by the 64 entries added during
    // the first delivery.
    EXPECT_EQ(gTrail.size(), 2u + 64u);
    EXPECT_EQ(gTrail.front(), "first:Check");
    EXPECT_EQ(gTrail.back(), "newcomer:Check");
}

TEST_F(MediatorTest, AnInteractionScriptSendsItsEmptyMessageOnEveryTap) {
    auto& home = Make<Inbox>("Home");
    bus.RegisterMaibox(MessageMailbox::HomePanel, &home);
    auto& script = Make<InteractionScript>("Button");
    script.mailbox = MessageMailbox::HomePanel;
    script.OnTap();
    script.OnTap();
    ASSERT_EQ(home.messages.size(), 2u);
    // The script sets neither name nor argument, so what arrives equals a default Message.
    EXPECT_EQ(home.messages[0], Message{});
    EXPECT_FALSE(home.messages[0].name.has_value());
}

TEST_F(MediatorTest, AnInteractionScriptTapWithNoBusDoesNothing) {
    auto& script = Make<InteractionScript>("Button");
    script.mailbox = MessageMailbox::Pet;
    MakeRelay("pet", MessageMailbox::Pet);
    // The relay stays alive and was registered, so an empty trail shows that the tap found no bus
    // to send through.
    bus.Owner().Destroy();
    world.Step(0.02f);
    script.OnTap();
    EXPECT_TRUE(gTrail.empty());
}

TEST_F(MediatorTest, ATemplateSetsTheScriptsMailbox) {
    // Has to come before the template is read, so that the type name in the JSON can be turned
    // into a component.
    RegisterHostComponents();
    auto node = nlohmann::json::parse(R"({
        "name": "Sign",
        "components": [ { "type": "InteractionScript", "mailbox": "Pet" } ] })");
    SceneObject* sign = Templates::InstantiateJson(world, node);
    ASSERT_NE(sign, nullptr);
    auto* script = sign->GetComponent<InteractionScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->mailbox, "Pet");

    MakeRelay("pet", MessageMailbox::Pet);
    script->OnTap();
    // The script's message has no name, so nothing follows the colon in the trail.
    EXPECT_EQ(gTrail, (Names{"pet:"}));
}

}  // namespace
}  // namespace fp
