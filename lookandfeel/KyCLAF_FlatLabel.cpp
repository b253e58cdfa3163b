#include "KyCLAF_FlatLabel.h"
