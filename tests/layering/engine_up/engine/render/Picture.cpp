#include "engine/ui/Image.hpp"
