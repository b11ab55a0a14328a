// The heap is handed back to the system in one place, SarnFreedMemory's, which the work that frees
// much calls when it is done.
#include "gitsourcetree.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace heaptrim_source_test {

TEST(HeapTrim, isDoneOnlyByTheFreedMemoryHelper)
{
    const auto files = sarn::test::gitInSourceTree(
        {u"grep"_s, u"-l"_s, u"malloc_trim"_s, u"--"_s, u"src"_s, u"tools"_s});
    if (!files)
        GTEST_SKIP() << "the source tree is not a git checkout";
    EXPECT_EQ(*files, QStringList{u"src/platform/freedmemory.cpp"_s});
}

} // namespace heaptrim_source_test
