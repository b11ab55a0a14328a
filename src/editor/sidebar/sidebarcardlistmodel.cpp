#include "sidebarcardlistmodel.h"
