/*
 * Defines the receiver interface's virtual destructor out of line, in one place.
 */
#include "host/ColleagueReceiver.hpp"

namespace fp {

ColleagueReceiver::~ColleagueReceiver() = default;

}  // namespace fp
