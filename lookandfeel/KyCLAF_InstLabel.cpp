#include "KyCLAF_InstLabel.h"
