/*
 * Holds the sender interface's destructor body, kept out of the header.
 */
#include "host/ColleagueSender.hpp"

namespace fp {

ColleagueSender::~ColleagueSender() = default;

}  // namespace fp
