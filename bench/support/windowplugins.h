// The static QML plugins the main window's QML imports, for a benchmark that shows the window:
// the main view's own list. Include it in one file of a program only: each line registers its
// plugin once.
#pragma once

#include <app/mainviewplugins.h>
