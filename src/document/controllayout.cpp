#include "controllayout.h"
