#include "../ui/Panel.hpp"
