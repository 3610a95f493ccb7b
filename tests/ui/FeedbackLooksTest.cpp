// The home screen's looks that follow the pet and the cage, on the
// packaged home panel and pet: the action buttons dimmed while the pet
// would ignore them (and still sending their message), and the cage
// button's count of caged insects.
#include <gtest/gtest.h>

#include <string>

#include "data/OwnedItemModel.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "pet/PetController.hpp"
#include "pet/StateController.hpp"
#include "tests/ui/HomeScene.hpp"
#include "ui/ActionLooks.hpp"
#include "ui/CageBadge.hpp"

namespace fp {
namespace {

class FeedbackLooksTest : public test::HomeScene {
protected:
    Button& ActionButton(const std::string& name) { return *HomeObject(name)->GetComponent<Button>(); }
    bool LooksDimmed(const std::string& name) {
        return HomeObject(name)->GetComponent<Button>()->looksDisabled;
    }
    std::string Dimmed() {
        std::string out;
        for (const char* name : {"SwimButton", "JumpButton", "CrawButton", "WinButton"})
            out += LooksDimmed(name) ? "x" : "o";
        return out;
    }
    PetController* Pet() { return world.FindComponent<PetController>(); }
    void RunFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }
    void Cage(int itemId, int num) {
        OwnedItemModel row;
        row.sn = "u1";
        row.itemId = itemId;
        row.num = num;
        DatabaseManager::Instance().InsertModel(row, true);
    }
    std::string Badge() { return HomeObject("CageButton/Badge/Count")->GetComponent<Label>()->text; }
};

struct LookCase {
    const char* name;
    int level;           // 0: no pet
    States busyWith;     // the pet's idle state: not busy
    const char* dimmed;  // swim, jump, crawl, cheer: x dimmed, o not
};

class ActionLook : public FeedbackLooksTest, public testing::WithParamInterface<LookCase> {};

TEST_P(ActionLook, DimsWhatThePetWouldIgnore) {
    const LookCase c = GetParam();
    OpenHome();
    if (c.level > 0) SavePet("u1", c.level, 3, 10);
    Login("u1");
    RunFor(2.5f);  // past a newly shown pet's first clip
    if (c.level > 0) {
        ASSERT_NE(Pet(), nullptr);
        if (c.busyWith != Pet()->idleState) Pet()->stateController->ChangeState(c.busyWith);
    }
    Frame();
    EXPECT_EQ(Dimmed(), c.dimmed);
}

INSTANTIATE_TEST_SUITE_P(FeedbackLooksTest, ActionLook,
                         testing::Values(LookCase{"NoPet", 0, States::Form0Idle, "xxxx"},
                                         LookCase{"IdleTadpole", 3, States::Form3Idle, "oxxx"},
                                         LookCase{"IdleFrog", 5, States::Form5Blink, "oooo"},
                                         LookCase{"JumpingFrog", 9, States::Form5Jump, "xxxx"},
                                         LookCase{"SwimmingTadpole", 2, States::Form2Swim, "xxxx"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FeedbackLooksTest, ADimmedActionStillSendsItsMessageAndTheLookComesBack) {
    OpenHome();
    SavePet("u1", 3, 3, 10);
    Login("u1");
    RunFor(2.5f);
    PetController* pet = Pet();
    ASSERT_NE(pet, nullptr);
    ASSERT_TRUE(LooksDimmed("JumpButton"));
    EXPECT_TRUE(ActionButton("JumpButton").Tap());  // interactable: the pet decides
    EXPECT_EQ(pet->stateController->GetState(), pet->idleState);
    EXPECT_TRUE(ActionButton("SwimButton").Tap());
    EXPECT_EQ(pet->stateController->GetState(), States::Form3Swim);
    Frame();
    EXPECT_TRUE(LooksDimmed("SwimButton"));
    EXPECT_TRUE(ActionButton("SwimButton").Tap());  // sent while swimming, ignored by the pet
    RunFor(2.5f);
    EXPECT_EQ(pet->stateController->GetState(), pet->idleState);
    EXPECT_FALSE(LooksDimmed("SwimButton"));
}

TEST_F(FeedbackLooksTest, TheCageButtonCountsTheCagedInsects) {
    OpenHome();
    SavePet("u1", 6, 3, 10);
    Login("u1");
    RunFor(0.5f);
    EXPECT_EQ(Badge(), "");
    EXPECT_EQ(HomeObject("CageButton/Badge")->GetComponent<Image>()->color.a, 0);
    Cage(1, 3);
    Cage(2, 1);
    RunFor(0.5f);
    EXPECT_EQ(Badge(), "4");
    EXPECT_EQ(CageBadge::Caged(), 4);
    EXPECT_EQ(HomeObject("CageButton/Badge")->GetComponent<Image>()->color.a, 1);
}

}  // namespace
}  // namespace fp
