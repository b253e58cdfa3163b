#include "KyCLAF_CtrlSlider.h"
