#include "KyCLAF_TooltipLabel.h"
