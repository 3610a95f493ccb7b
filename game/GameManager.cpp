#include "game/GameManager.hpp"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

// FieldBinder names JSON by declaration only; Fields() reads through it.
#include <nlohmann/json.hpp>

#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/LevelModel.hpp"
#include "data/Query.hpp"
#include "data/RefreshModel.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Screen.hpp"
#include "game/InsectIdList.hpp"
#include "game/RandomUtilities.hpp"
#include "game/SoundEffects.hpp"
#include "game/WeightTable.hpp"
#include "host/AppProxyManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"

namespace fp {

namespace {

// One report makes at most this many draws: an amount large enough to ask
// for more would flood the pond (and the frame) with insects.
constexpr int64_t kMaxDrawsPerReport = 1000;

void Send(const char* mailbox, const char* name) {
    Message msg;
    msg.name = name;
    if (Mediator* bus = Mediator::Instance()) bus->Operation(mailbox, msg);
}

std::optional<LevelModel> LevelRow(int level) {
    return Query<LevelModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", level).First();
}

// "0.3" → "30%": the chance as a whole percentage, the product chance × 100
// in double precision rounded to the nearest, halves away from zero.
std::string WholePercent(double chance) {
    return std::to_string(static_cast<long long>(std::llround(chance * 100.0))) + "%";
}

}  // namespace

void GameManager::Fields(FieldBinder& f) {
    f("ScreenDepth", screenDepth);
}

void GameManager::OnCreate() {
    Log::Info("GameManager Awake");
    Log::Info(Device::ModelName());
    if (!ClaimInstance()) return;
    // Survives scene changes: the flag is read from the root of its tree.
    SceneObject* root = &Owner();
    while (root->Parent()) root = root->Parent();
    root->keepAcrossScenes = true;
    AppProxyManager::SetSerialSink([](const std::string& serial) {
        if (GameManager* gm = Instance()) gm->sn = serial;
    });
    DatabaseManager::SetSerialSource([]() -> std::optional<std::string> {
        GameManager* gm = Instance();
        return gm ? gm->sn : std::nullopt;
    });
}

void GameManager::OnDestroy() {
    if (Instance() != this) return;
    AppProxyManager::SetSerialSink(nullptr);
    DatabaseManager::SetSerialSource(nullptr);
    ReleaseInstance();
}

void GameManager::OnStart() {
    lastDateTime = WallClock::Now();
}

void GameManager::OnUpdate() {
    const auto now = WallClock::Now();
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - lastDateTime).count();
    if (minutes > kCheckMinutes) {
        lastDateTime = now;
        Send(MessageMailbox::Pet, "Check");
    }
}

void GameManager::RefreshData() {
    ownedPetModel = DatabaseManager::Instance().QueryModel<OwnedPetModel>();
}

void GameManager::LoadPet() {
    Log::Info("生成宠物");
    Templates::Instantiate(GetWorld(), "Pet/Frog");
}

int GameManager::AddExpAndMood(int exp, int mood) {
    if (!ownedPetModel) throw std::logic_error("AddExpAndMood without a current pet");
    // The record is changed in place: the home panel reads it from memory
    // while handling "UpdateUI", before the save.
    OwnedPetModel& p = *ownedPetModel;
    const int startLevel = p.level;
    std::optional<LevelModel> row = LevelRow(p.level);
    if (!row) {
        // Without the starting level's row nothing can be measured against:
        // experience stays as it is.
        Log::Error("levelModel = null @ lv{0}", p.level);
    } else if (row->lvup_exp != 0) {
        p.totalExp += row->feed_exp;
        int64_t gain = exp;  // wide: exp + a level's surplus may pass 32 bits
        for (;;) {
            const int64_t t = static_cast<int64_t>(p.exp) + gain;
            if (t < row->lvup_exp) {
                p.exp = static_cast<int>(t);
                break;
            }
            p.exp = 0;
            p.level += 1;
            if (p.level == 5) {
                Send(MessageMailbox::HomePanel, "UpdateUI");
                if (!ownedPetModel) throw std::logic_error("the pet was removed during its level-up");
            }
            gain = t - row->lvup_exp;
            row = LevelRow(p.level);
            if (!row) {
                // A level reached without a row of its own holds the pet
                // there, as the last level does: the surplus is dropped.
                Log::Error("levelModel = null @ lv{0}", p.level);
                break;
            }
            if (row->lvup_exp == 0) break;  // the last level: the surplus is dropped
        }
    }
    const DateTime now = DateTimeUtilities::Now();
    p.feedDatetime = now;
    if (mood > 0) {
        p.mood = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(p.mood) + mood, 3));
        p.moodDatetime = now;
        Send(MessageMailbox::HomePanel, "UpdateUI");
        if (!ownedPetModel) throw std::logic_error("the pet was removed during its mood gain");
    }
    // Below level 5 the mood clock starts afresh with every gain.
    if (startLevel <= 4) p.moodDatetime = now;
    const int level = p.level;
    DatabaseManager::Instance().InsertModel(p, true);
    Send(MessageMailbox::Pet, "LevelUp");
    return level;
}

void GameManager::RefreshMosquito(int gold) {
    SoundEffects::Play("appear");
    if (!ownedPetModel || ownedPetModel->level <= 4) return;
    const auto row = Query<RefreshModel>(DatabaseManager::Instance().ExcelConnection())
                         .Where("pet_lv", ownedPetModel->level)
                         .First();
    if (!row) return;
    const int b = Random::Range(0, 100);
    Log::Info("刷新蚊虫 {0} value = {1}", WholePercent(row->appear_chance), b);
    const int threshold = static_cast<int>(std::trunc(row->appear_chance * 100.0));
    if (b > threshold) return;
    const auto table = WeightTable::Parse(row->appear_weight);
    const int64_t n = static_cast<int64_t>(gold) * row->refresh_num;
    std::vector<int32_t> ids;
    if (n >= 10) {
        const int64_t draws = std::min(n / 10, kMaxDrawsPerReport);
        for (int64_t i = 0; i < draws; ++i) {
            int32_t id = 0;
            if (RandomUtilities::UniformRandom(table, id)) ids.push_back(id);
        }
    }
    Message msg;
    msg.name = "RefreshInsect";
    msg.arg0 = InsectIdList::Write(ids);
    if (Mediator* bus = Mediator::Instance()) bus->Operation(MessageMailbox::HomePanel, msg);
}

Vector3 GameManager::VirualScreenToWorld(Vector2 p) const {
    // Single precision, multiplied before dividing, as the data's units were measured.
    const auto height = static_cast<float>(Screen::Height());
    return screenDepth.Convert({p.x * height / kVirtualHeight, p.y * height / kVirtualHeight});
}

Vector3 GameManager::VirualScreenDistanceToWorld(Vector2 d) const {
    return VirualScreenToWorld(d) - VirualScreenToWorld({0, 0});
}

}  // namespace fp
