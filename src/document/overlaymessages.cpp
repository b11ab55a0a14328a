#include "overlaymessages.h"
