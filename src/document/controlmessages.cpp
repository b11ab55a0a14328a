#include "controlmessages.h"
