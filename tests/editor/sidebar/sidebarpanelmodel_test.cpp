#include <editor/sidebar/sidebarpanelmodel.h>

#include <gtest/gtest.h>
