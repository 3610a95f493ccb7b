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
#include "game/InsectDraw.hpp"
#include "game/InsectIdList.hpp"
#include "game/LevelRows.hpp"
#include "game/SoundEffects.hpp"
#include "game/WeightTable.hpp"
#include "host/AppProxyManager.hpp"
#include "host/MessageCatalogue.hpp"

namespace fp {

namespace {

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
        SendToMailbox(MessageMailbox::Pet, MessageName::Check);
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
    std::optional<LevelModel> row = LevelRows::Find(p.level);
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
                SendToMailbox(MessageMailbox::HomePanel, MessageName::UpdateUI);
                if (!ownedPetModel) throw std::logic_error("the pet was removed during its level-up");
            }
            gain = t - row->lvup_exp;
            row = LevelRows::Find(p.level);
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
        SendToMailbox(MessageMailbox::HomePanel, MessageName::UpdateUI);
        if (!ownedPetModel) throw std::logic_error("the pet was removed during its mood gain");
    }
    // Below level 5 the mood clock starts afresh with every gain.
    if (startLevel <= 4) p.moodDatetime = now;
    const int level = p.level;
    DatabaseManager::Instance().InsertModel(p, true);
    SendToMailbox(MessageMailbox::Pet, MessageName::LevelUp);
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
    // One draw per ten of coins × refresh_num; fewer than ten make none.
    const int64_t n = static_cast<int64_t>(gold) * row->refresh_num;
    const std::vector<int32_t> ids = InsectDraw::Draw(table, n / 10);
    SendToMailbox(MessageMailbox::HomePanel, MessageName::RefreshInsect, InsectIdList::Write(ids));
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
