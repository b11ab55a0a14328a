#include "assetloadsequencer.h"
