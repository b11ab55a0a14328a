#include "assetplayback.h"
