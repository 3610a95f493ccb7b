#include "game/GameManager.hpp"
