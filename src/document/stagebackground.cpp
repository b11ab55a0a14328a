#include "stagebackground.h"
