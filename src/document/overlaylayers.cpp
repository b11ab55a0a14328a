#include "overlaylayers.h"
