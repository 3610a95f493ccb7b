// A flying insect the frog can catch. Created by the home panel from
// "Mosquito/<icon>", which sets `id` (the item) and `uuid` (its key in the
// game manager's insect registry) before its first frame.
//
// First frame: the picture is drawn in the order of the item id; the insect
// registers on "Mosquito", reads its item's flight lists (virtual-screen
// units) and logs "生成:{name} 高度:{low}~{high}"; it starts somewhere in its
// band left of the line x = 4.62 (world) and heads for another point of it.
// Every frame it flies towards its target at `speed` (world units per
// second), its picture turned to face the way it flies; on reaching the
// target (within 0.1) it draws the next one. An insect whose item gives
// fewer than two heights or widths starts at `origin`, flies to the world
// point (0, 0, 0) and stays there.
//
// A tap asks the pet to catch it ("Predation" to "Pet"), unless a catch is
// under way ("捕食中不能同时捕食两个"). "Destroy" with its uuid removes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "host/ColleagueReceiver.hpp"

namespace fp {

class MosquitoController final : public Component, public ColleagueReceiver {
public:
    // Arrival distance, world units: within it the target counts as reached.
    static constexpr float kArrival = 0.1f;
    // World x of the line the flight widths are measured to the left of.
    static constexpr float kOriginX = 4.62f;

    std::string uuid;              // key in the insect registry; set by the creator
    int32_t id = 0;                // ItemModel.id; set by the creator
    bool flyable = true;           // moves while true
    Ref<PictureRenderer> picture;  // found on the first frame
    Vector3 target{};              // world point flown to
    Vector3 direction{};           // unit vector of flight (zero: hovering)
    float speed = 1;               // world units per second
    std::vector<int32_t> heights;  // fly_height: [low, high] above the virtual-screen origin
    std::vector<int32_t> widths;   // fly_width: [near, far] left of the origin line
    std::vector<int32_t> speeds;   // fly_speed: [slow, fast]
    Vector3 origin{};              // anchor of all flight points, world
    bool originFlipX = false;      // the picture's flip as authored

    void Fields(FieldBinder& f) override;
    void OnColleagueMessage(const Message& msg) override;
    void OnTap() override;

    // The unit vector from `from` towards `to`; zero when they coincide.
    static Vector3 UnitTowards(Vector3 from, Vector3 to);
    // The integers at the head of a JSON array text ("[120,200]"); empty for
    // anything else.
    static std::vector<int32_t> ParseList(const std::string& text);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    bool HasBand() const { return heights.size() >= 2 && widths.size() >= 2; }
    // origin + the virtual offset of a random point of the band.
    Vector3 DrawPoint() const;
    void DrawSpeed();

    bool registered_ = false;
};

}  // namespace fp
