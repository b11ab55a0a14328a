#include "assetedits.h"
