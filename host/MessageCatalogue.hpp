// The message catalogue: the three mailboxes of the bus and the name of
// every message sent over it, each spelled here once. Code sends and
// compares through these constants; a literal spelling a message name
// anywhere else is refused by the build's check (tests/MessageNames.cmake).
//
// Plain C strings, so they compare with std::string and pass where a
// std::string is taken.
#pragma once

#include <optional>
#include <string>

namespace fp {

struct MessageMailbox {
    static constexpr const char* Pet = "Pet";              // the pet controller
    static constexpr const char* Mosquito = "Mosquito";    // every flying insect
    static constexpr const char* HomePanel = "HomePanel";  // the home panel
};

// Arguments travel as text: numbers in decimal, lists as compact JSON.
struct MessageName {
    // To HomePanel.
    static constexpr const char* InitGoldAndPet = "InitGoldAndPet";    // host bridge: the serial is known
    static constexpr const char* RefreshGold = "RefreshGold";          // arg0: coins the host reported
    static constexpr const char* RefreshMosquito = "RefreshMosquito";  // arg0: coins that decide insects
    static constexpr const char* RefreshInsect = "RefreshInsect";      // arg0: item ids, e.g. [3,3,5]
    static constexpr const char* UpdateUI = "UpdateUI";                // redraw the mood hearts
    static constexpr const char* ShowUI = "ShowUI";                    // show the feed and cage buttons
    static constexpr const char* HiddenUI = "HiddenUI";                // hide the feed and cage buttons
    static constexpr const char* Retrieve = "Retrieve";                // the notice board was tapped
    // To HomePanel (from the pet: its level changed) and to Pet (after every gain).
    static constexpr const char* LevelUp = "LevelUp";
    // To Pet.
    static constexpr const char* Action = "Action";        // arg0: "Swim", "Jump", "Craw" or "Win"
    static constexpr const char* Free = "Free";            // remove the pet object
    static constexpr const char* Check = "Check";          // the five-minute check; no effect
    static constexpr const char* Predation = "Predation";  // arg0: item id, arg1: the insect's uuid
    // To Mosquito.
    static constexpr const char* Destroy = "Destroy";  // arg0: the uuid of the insect that was caught
};

// Names of other kinds that happen to be spelled like a message. They are
// not messages: renaming a message leaves them as they are.
struct SameSpelling {
    // The home panel's tap action bound to its own RefreshMosquito().
    static constexpr const char* RefreshMosquitoTap = "RefreshMosquito";
    // A word of the catch question's panel name ("PredationPanel").
    static constexpr const char* PredationPanelWord = "Predation";
};

// Sends a message named `name` to `mailbox` through the bus, delivered
// before this returns. False (nothing sent) when no bus exists.
bool SendToMailbox(const std::string& mailbox, const char* name,
                   std::optional<std::string> arg0 = std::nullopt,
                   std::optional<std::string> arg1 = std::nullopt);

}  // namespace fp
