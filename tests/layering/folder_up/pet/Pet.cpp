#include "ui/Panel.hpp"
