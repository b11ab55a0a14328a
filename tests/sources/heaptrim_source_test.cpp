// The heap is handed back to the system in one place, SarnFreedMemory's, which the work that frees
// much calls when it is done.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace heaptrim_source_test {

TEST(HeapTrim, isDoneOnlyByTheFreedMemoryHelper)
{
    QProcess git;
    git.start(u"git"_s, {u"-C"_s, QStringLiteral(SARN_SOURCE_DIR), u"grep"_s, u"-l"_s,
                         u"malloc_trim"_s, u"--"_s, u"src"_s, u"tools"_s});
    ASSERT_TRUE(git.waitForFinished(30000));
    if (git.exitCode() > 1)
        GTEST_SKIP() << "the source tree is not a git checkout";
    const QStringList files =
        QString::fromUtf8(git.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(files, QStringList{u"src/platform/freedmemory.cpp"_s});
}

} // namespace heaptrim_source_test
