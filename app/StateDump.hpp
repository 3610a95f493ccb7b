// The state of a running game as one JSON object, for scenario dumps and
// expectations. Keys are stable (documented in docs/scenarios.md); the
// order of keys is fixed, so the same state gives the same text.
//
//   frame, gameTime    frames run and seconds of game time
//   clock              the wall clock, "yyyy-MM-dd HH:mm:ss" (local)
//   serial             the game manager's serial, or null
//   coins              the serial's coin balance in the player file, or null
//   coinText           what the coin counter shows, or null without one
//   pet                the game manager's pet record (column names), or null
//   petState           the pet's animation state ("Form5Idle"), or null
//                      when no pet object is in the scene
//   billboard          the notice board stands in the scene
//   cageRows, cage     the serial's cage rows in the player file:
//                      [{"itemId", "num"}] in storage order
//   insects            insects flying (the game manager's registry)
//   buttons            paths of the buttons that take taps now, in scene order
//   panels             names of the open panels, bottom to top
//   muted              the "Mute" setting is not 0
//   mainVolume         the mixer's "MainVolume" in dB (-80 silent), or null
//   closed             the game asked the host to close it
//   camera             the main camera's world position [x, y], or null
//   reminders          PetReminders of the pet record at the clock
//   hostCommands       the "cmd" of every command the stand-in host received
//                      since the (last) start, in order
#pragma once

#include <nlohmann/json.hpp>

namespace fp {

class GameRun;

class StateDump {
public:
    static nlohmann::ordered_json Take(GameRun& run);
};

}  // namespace fp
