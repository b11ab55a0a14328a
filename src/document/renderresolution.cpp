#include "renderresolution.h"
