#pragma once

// The fst headers declare everything in one file: see aeffect.h.
#include "aeffect.h"
