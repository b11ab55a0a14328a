#include "sessionmetadata.h"
