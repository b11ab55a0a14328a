#include "desktopaccount.h"
