#include "typographystate.h"
