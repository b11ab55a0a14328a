#include "capturerecords.h"
