/*
 * Seeds a SQLite file with one player's gold and pet, starts a game run on that folder, then moves
 * the run on a few frames at a time. Start has to succeed before the scene is driven, since it
 * creates both the run that is stepped and the player that finds and taps insects. BringInsects
 * and CatchStep advance the game themselves, while InsectsFlying and TongueOut only read its
 * state.
 */
#include "bench/frame/FrameScene.hpp"

#include <string>

#include <SQLiteCpp/Database.h>

#include "data/DateTimeUtilities.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/RecordMapper.hpp"
#include "engine/core/World.hpp"
#include "game/GameManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"
#include "pet/PetController.hpp"

namespace fp::bench {

namespace {

constexpr std::time_t kClock = 1740819600;  // 2025-03-01 09:00:00 UTC

}  // namespace

FrameScene::FrameScene(std::filesystem::path storage) : storage_(std::move(storage)) {}

// The player was built on *run_, so it goes first; run_ is still null if Start was never called.
FrameScene::~FrameScene() {
    player_.reset();
    if (run_) run_->Stop();
}

bool FrameScene::Start() {
    std::filesystem::create_directories(storage_);
    const auto clock = std::chrono::system_clock::from_time_t(kClock);
    {
        // The block closes this connection before the run starts on the same folder.
        SQLite::Database db((storage_ / "data.sqlite").string(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        OwnedGoldModel gold{.sn = "bench", .num = 1000000};
        RecordMapper::Insert(db, gold);
        OwnedPetModel pet{.sn = "bench", .level = 6, .mood = 3, .status = 1};
        // Same instant as the run's clockStart, so no time has passed since the feeding when the
        // game begins.
        pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::ConvertTimestamp(static_cast<long>(kClock));
        RecordMapper::Insert(db, pet);
    }
    GameRun::Options o;
    o.storage = storage_;
    o.serial = "bench";
    o.seed = 1;
    o.clockStart = clock;
    run_ = std::make_unique<GameRun>(o);
    if (!run_->Start() || !AutoPlayer::EnsureHomePanel(*run_)) return false;
    run_->StepFrames(120);  // the host's answers, the pet's arrival
    player_ = std::make_unique<AutoPlayer>(*run_);
    player_->pause = 0;
    return run_->GetWorld().FindComponent<PetController>() != nullptr;
}

// Succeeds only if the count rises by exactly n within two frames; n of 0 or less succeeds without
// stepping.
bool FrameScene::BringInsects(int n) {
    if (n <= 0) return true;
    Mediator* bus = Mediator::Instance();
    if (!bus) return false;
    const size_t before = InsectsFlying();
    std::string ids = "[";
    // One id per insect: n = 3 gives "[1,1,1]".
    for (int i = 0; i < n; ++i) ids += i ? ",1" : "1";
    ids += "]";
    SendToMailbox(MessageMailbox::HomePanel, MessageName::RefreshInsect, ids);
    run_->StepFrames(2);
    return InsectsFlying() == before + static_cast<size_t>(n);
}

size_t FrameScene::InsectsFlying() const {
    return player_ ? player_->InsectsFlying() : 0;
}

// Being in predation is not enough: the strip's mesh must exist and be unhidden too.
bool FrameScene::TongueOut() const {
    const GameManager* gm = GameManager::Instance();
    const PetController* pet = run_->GetWorld().FindComponent<PetController>();
    return gm && gm->inPredation && pet && pet->bezierMesh && !pet->bezierMesh->hidden;
}

// An open panel is dealt with first, and any act other than "answer" counts as failure.
bool FrameScene::CatchStep() {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    if (player_->TopPanel()) return player_->Act() == "answer";
    if (gm->inPredation) {
        run_->Step();
        return true;
    }
    if (InsectsFlying() == 0 && !BringInsects(1)) return false;
    SceneObject* insect = player_->NearestInsect();
    return insect && player_->TapOnScreen(*insect);
}

}  // namespace fp::bench
