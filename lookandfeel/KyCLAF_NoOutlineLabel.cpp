#include "KyCLAF_NoOutlineLabel.h"
