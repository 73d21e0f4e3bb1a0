// The reel grid, as the components name it.
#pragma once

#include "core/Grid.h"
