#include "webcam.h"
