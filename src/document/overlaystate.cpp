#include "overlaystate.h"
