#include <editor/sidebar/undohistory.h>

#include <gtest/gtest.h>
