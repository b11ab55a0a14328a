#include "assetstate.h"
