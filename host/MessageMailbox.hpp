// Names shared across the game: the three mailboxes of the bus (with the
// message names, in the catalogue) and the tag of the scene object that
// carries the user interface. Plain C strings, so they compare with
// std::string and pass where a std::string is taken.
#pragma once

#include "host/MessageCatalogue.hpp"

namespace fp {

struct Tag {
    static constexpr const char* Canvas = "Canvas";  // the user-interface root
};

// The same two groups under one roof: Constant::MessageMailbox::Pet.
namespace Constant {
using MessageMailbox = fp::MessageMailbox;
using Tag = fp::Tag;
}  // namespace Constant

}  // namespace fp
