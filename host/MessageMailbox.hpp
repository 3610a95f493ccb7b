// Names shared across the game: the three mailboxes of the bus and the tag
// of the scene object that carries the user interface. Plain C strings, so
// they compare with std::string and pass where a std::string is taken.
#pragma once

namespace fp {

struct MessageMailbox {
    static constexpr const char* Pet = "Pet";              // the pet controller
    static constexpr const char* Mosquito = "Mosquito";    // every flying insect
    static constexpr const char* HomePanel = "HomePanel";  // the home panel
};

struct Tag {
    static constexpr const char* Canvas = "Canvas";  // the user-interface root
};

// The same two groups under one roof: Constant::MessageMailbox::Pet.
namespace Constant {
using MessageMailbox = fp::MessageMailbox;
using Tag = fp::Tag;
}  // namespace Constant

}  // namespace fp
