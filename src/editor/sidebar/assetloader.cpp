#include "assetloader.h"
