#include "posteffects.h"
