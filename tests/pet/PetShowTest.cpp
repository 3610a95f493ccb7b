// What the pet shows beyond its rules, on the pet's own template over the
// built game data: the answer to a refused tap, the gain badge, the insect
// on the tongue, the sad face, the new form out of the puffs, the greeting,
// and the throat sac fading with the leaping frog. None of it draws from
// the shared random numbers or touches the level-up bubble.
#include <gtest/gtest.h>

#include <string>

#include "data/LevelModel.hpp"
#include "data/Query.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "pet/BezierMesh.hpp"
#include "pet/PetShow.hpp"
#include "tests/pet/PetScene.hpp"

namespace fp {
namespace {

class PetShowTest : public test::PetScene {
protected:
    void StartWithPet(int level, int mood = 3, int status = 1) {
        StartGame();
        AdoptPet(level, 0, mood, status);
        LoadPet();
        show = root->GetComponent<PetShow>();
        ASSERT_NE(show, nullptr);
    }
    const SceneObject& Say() const { return show->say->Owner(); }
    std::string BodyPicture() const {
        const auto* p = body->GetComponent<PictureRenderer>();
        return p && p->picture ? p->picture->Path() : "";
    }
    // The next shared random number, without disturbing what follows it.
    static float NextRandomAfter(uint64_t seed) {
        Random::Seed(seed);
        return Random::Value();
    }

    PetShow* show = nullptr;
};

TEST_F(PetShowTest, TheThroatSacFadesWithTheBodyAsTheFrogLeapsIntoTheWater) {
    StartWithPet(6);
    const auto* frog = body->GetComponent<PictureRenderer>();
    const auto* sac = body->FindChild("Sac")->GetComponent<PictureRenderer>();
    Send("Action", "Swim");
    ASSERT_EQ(states->GetState(), States::Form5SwimStart);
    bool sawFading = false;
    for (int i = 0; i < 60 && states->GetState() == States::Form5SwimStart; ++i) {
        Frame();
        const bool sacShown = sac->Owner().ActiveInHierarchy() && sac->color.a > 0;
        if (sacShown) {
            EXPECT_FLOAT_EQ(sac->color.a, frog->color.a) << "frame " << i;
        }
        sawFading = sawFading || (frog->color.a > 0 && frog->color.a < 1);
    }
    EXPECT_TRUE(sawFading);
    // Under water: body and sac gone together.
    EXPECT_EQ(frog->color.a, 0);
    EXPECT_TRUE(sac->color.a == 0 || !sac->Owner().ActiveInHierarchy());
    // Back on its seat, the sac is whole again.
    Run(12);
    ASSERT_EQ(states->GetState(), pet->idleState);
    EXPECT_EQ(sac->color.a, 1);
}

struct RefusalCase {
    const char* name;
    int level;
    int mood;
    bool busy;
};

class RefusedTap : public PetShowTest, public testing::WithParamInterface<RefusalCase> {};

// A refused tap answers with "…" beside the log lines and keeps the
// random numbers and the level-up bubble as the rules leave them.
TEST_P(RefusedTap, AnswersWithTheSmallBubbleOnly) {
    const RefusalCase c = GetParam();
    StartWithPet(c.level, c.mood);
    if (c.busy) {
        states->ChangeState(States::Form5Jump);
        Run(0.1f);
    }
    ASSERT_FALSE(Say().ActiveSelf());
    Random::Seed(99);
    LogCapture log;
    pet->OnTap();
    Run(0.2f);
    EXPECT_EQ(log.Contains("互动失败"), !c.busy);
    EXPECT_TRUE(Say().ActiveSelf());
    EXPECT_EQ(show->sayText->text, "…");
    EXPECT_FALSE(pet->bubbleImage->Owner().ActiveSelf());
    const float next = Random::Value();
    EXPECT_EQ(next, NextRandomAfter(99));  // nothing drawn
    Run(1.5f);
    EXPECT_FALSE(Say().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(PetShowTest, RefusedTap,
                         testing::Values(RefusalCase{"SadTadpole", 2, 2, false},
                                         RefusalCase{"SadFrog", 7, 0, false},
                                         RefusalCase{"BusyFrog", 7, 3, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PetShowTest, AnAnsweredTapShowsNoRefusal) {
    StartWithPet(1, 3);
    pet->OnTap();
    Run(0.2f);
    EXPECT_EQ(states->GetState(), States::Form1Swim);
    EXPECT_FALSE(Say().ActiveSelf());
}

TEST_F(PetShowTest, EveryGainFloatsItsAmountOverThePet) {
    StartWithPet(2);
    const SceneObject& badge = show->gain->Owner();
    EXPECT_FALSE(badge.ActiveSelf());
    gm->AddExpAndMood(12, 0);
    Run(0.1f);
    EXPECT_TRUE(badge.ActiveSelf());
    EXPECT_EQ(show->gainText->text, "+12");
    Run(2);
    EXPECT_FALSE(badge.ActiveSelf());
    // No gain, no badge: a level-up message alone shows nothing.
    Send("LevelUp");
    Run(0.1f);
    EXPECT_FALSE(badge.ActiveSelf());
}

TEST_F(PetShowTest, ACaughtInsectRidesTheTongueTipIntoTheMouthBeforeTheQuestion) {
    StartWithPet(5);
    MosquitoController& insect = AddInsect(1, "mosquito", "m-1");
    Frame();
    insect.flyable = false;
    insect.Owner().SetWorldPosition(pet->mouth->WorldPosition() + Vector3{-1, 1, 0});
    const auto* seen = insect.Owner().GetComponent<PictureRenderer>();
    const PictureRenderer* copy = show->rider.Get();
    ASSERT_NE(copy, nullptr);
    insect.OnTap();
    bool rode = false;
    for (int i = 0; i < 60 && questions.empty(); ++i) {
        Frame();
        const BezierMesh* tongue = pet->bezierMesh.Get();
        if (copy->Owner().ActiveSelf() && !tongue->hidden) {
            rode = true;
            EXPECT_EQ(copy->picture, seen->picture);
            // On the tip of the strip as drawn this frame.
            const auto& v = tongue->vertices;
            ASSERT_GE(v.size(), 2u);
            const Vector3 tip = pet->mouth->WorldPosition() +
                                ((v[v.size() - 2] + v[v.size() - 1]) / 2).Scaled(pet->mouth->WorldScale());
            EXPECT_LT((copy->Owner().WorldPosition() - tip).Length(), 1e-3f) << "frame " << i;
            EXPECT_EQ(seen->color.a, 0);  // the insect itself rides, it is not drawn twice
        }
    }
    EXPECT_TRUE(rode);
    ASSERT_EQ(questions.size(), 1u);
    // In the mouth (and swallowed) by the time the question is asked; the
    // mouth has moved on a little with the settling frog since.
    EXPECT_FALSE(copy->Owner().ActiveSelf());
    EXPECT_LT((copy->Owner().WorldPosition() - pet->mouth->WorldPosition()).Length(), 0.05f);
}

TEST_F(PetShowTest, ASadFrogKeepsItsSadFaceInItsActions) {
    StartWithPet(9, 0);  // form 7: jumps; mood 0: sad
    ASSERT_EQ(pet->idleState, States::Form5Sad);
    Send("Action", "Jump");
    ASSERT_EQ(states->GetState(), States::Form5Jump);
    for (int i = 0; i < 50; ++i) {
        Frame();
        EXPECT_EQ(BodyPicture(), "Pet/frog-sad") << "frame " << i;
    }
    // A happy frog jumps with its happy face.
    pet->idleState = States::Form5Blink;
    Frame();
    EXPECT_EQ(BodyPicture(), "Pet/frog");
    EXPECT_EQ(PetShow::SadVariantOf("Pet/frog-blink"), "Pet/frog-sad-blink");
    EXPECT_EQ(PetShow::SadVariantOf("Pet/tadpole3"), std::nullopt);
}

TEST_F(PetShowTest, TheTadpoleComesOutOfThePuffsAsAFrogWithSparklesInTheSmokesTime) {
    StartWithPet(4);
    const auto row = Query<LevelModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", 4).First();
    ASSERT_TRUE(row.has_value());
    Random::Seed(5);
    gm->AddExpAndMood(row->lvup_exp, 0);  // to level 5, the first frog form
    ASSERT_EQ(states->GetState(), States::Smoke);
    const float first = Random::Value();
    EXPECT_EQ(first, NextRandomAfter(5));
    Random::Seed(5);
    bool sparkled = false;
    bool bounced = false;
    for (int i = 0; i < 120 && states->GetState() == States::Smoke; ++i) {
        Frame();
        sparkled = sparkled || show->sparkles->ActiveSelf();
        bounced = bounced || body->transform.localPosition.y > 0.2f;
        if (i > 35) {
            EXPECT_EQ(BodyPicture(), "Pet/frog") << "frame " << i;  // hidden, then back as a frog
        }
    }
    EXPECT_TRUE(sparkled);
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(body->FindChild("Sac")->ActiveSelf());
    EXPECT_EQ(states->GetState(), States::Form5Blink);
    const float after = Random::Value();
    EXPECT_EQ(after, NextRandomAfter(5));
    Run(1);
    EXPECT_FALSE(show->sparkles->ActiveSelf());
}

TEST_F(PetShowTest, ANewPetGreetsWithItsLevelsLine) {
    StartWithPet(1, 3, 0);
    Run(0.3f);
    const auto row = Query<LevelModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", 1).First();
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(Say().ActiveSelf());
    EXPECT_EQ(show->sayText->text, row->lvup_dialogue);
    EXPECT_FALSE(pet->bubbleImage->Owner().ActiveSelf());
    // Once: a pet at home says nothing when shown.
    Run(5);
    EXPECT_FALSE(Say().ActiveSelf());
}

}  // namespace
}  // namespace fp
