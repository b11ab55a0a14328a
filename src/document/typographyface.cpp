#include "typographyface.h"
