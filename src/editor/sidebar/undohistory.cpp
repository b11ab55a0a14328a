#include "undohistory.h"
