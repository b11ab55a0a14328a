#include "platform/filemove.h"
#include "support/filesizelimit.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

int errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const sarn::FileOperationError &error) {
        EXPECT_FALSE(error.description.isEmpty());
        return error.code;
    }
    return 0;
}

class FileMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(u"from"_s));
        ASSERT_TRUE(QDir(root.path()).mkpath(u"to"_s));
        source = root.filePath(u"from/Plan.sarn"_s);
        writeFile(source, contents);
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList entriesOf(const QString &folder) const
    {
        return QDir(root.filePath(folder))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root;
    QString source;
    QByteArray contents = QByteArray(200'000, 'x').append("end");
};

TEST_F(FileMoveTest, movesWithinAFolderAndIntoAnotherFolder)
{
    const QString renamed = root.filePath(u"from/Week 2.sarn"_s);
    sarn::moveFileWithoutReplacing(source, renamed);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readFile(renamed), contents);

    const QString moved = root.filePath(u"to/Week 2.sarn"_s);
    sarn::moveFileWithoutReplacing(renamed, moved);
    EXPECT_EQ(entriesOf(u"from"_s), QStringList());
    EXPECT_EQ(readFile(moved), contents);
}

TEST_F(FileMoveTest, neverReplacesAFileAndReportsWhatWentWrong)
{
    const QString other = root.filePath(u"to/Plan.sarn"_s);
    writeFile(other, "other");
    const struct
    {
        const char *name;
        std::function<void()> operation;
        int code;
    } cases[] = {
        {"rename onto a file", [&] { sarn::moveFileWithoutReplacing(source, other); }, EEXIST},
        {"copy onto a file", [&] { sarn::moveFileByCopying(source, other); }, EEXIST},
        {"missing source",
         [&] { sarn::moveFileWithoutReplacing(root.filePath(u"from/gone.sarn"_s), other + u'2'); },
         ENOENT},
        {"missing folder",
         [&] { sarn::moveFileWithoutReplacing(source, root.filePath(u"nowhere/Plan.sarn"_s)); },
         ENOENT},
        {"name holding a NUL",
         [&] { sarn::moveFileWithoutReplacing(source, root.filePath(u"to/Plan\0.sarn"_s)); },
         EINVAL},
        {"copy of a folder",
         [&] { sarn::moveFileByCopying(root.filePath(u"from"_s), root.filePath(u"to/from"_s)); },
         EISDIR},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(errorOf(row.operation), row.code) << row.name;
        EXPECT_EQ(readFile(source), contents) << row.name;
        EXPECT_EQ(readFile(other), "other") << row.name;
        EXPECT_EQ(entriesOf(u"to"_s), QStringList{u"Plan.sarn"_s}) << row.name;
    }
}

TEST_F(FileMoveTest, aMoveByCopyingCarriesContentsModeDatesAndTags)
{
    const QByteArray file = QFile::encodeName(source);
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    QFile opened(source);
    ASSERT_TRUE(opened.open(QIODevice::ReadWrite));
    ASSERT_TRUE(opened.setFileTime(QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9), Qt::UTC),
                                   QFileDevice::FileModificationTime));
    opened.close();
    const bool hasAttributes =
        ::setxattr(file.constData(), "user.xdg.tags", "Work,Home", 9, 0) == 0;

    const QString target = root.filePath(u"to/Plan.sarn"_s);
    sarn::moveFileByCopying(source, target);

    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readFile(target), contents);
    EXPECT_EQ(entriesOf(u"to"_s), QStringList{u"Plan.sarn"_s});
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(QFileInfo(target).lastModified().toUTC(),
              QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9), Qt::UTC));
    if (hasAttributes) {
        char tags[32] = {};
        const ssize_t size =
            ::getxattr(QFile::encodeName(target).constData(), "user.xdg.tags", tags, sizeof tags);
        EXPECT_EQ(QByteArray(tags, int(size)), "Work,Home");
    }
}

TEST_F(FileMoveTest, aCopyThatFailsPartWayLeavesTheSourceAndNoTrace)
{
    const QString target = root.filePath(u"to/Plan.sarn"_s);
    int code = 0;
    {
        const FileSizeLimit limit(100'000);
        ASSERT_TRUE(limit.isActive());
        code = errorOf([&] { sarn::moveFileByCopying(source, target); });
    }
    EXPECT_EQ(code, EFBIG);
    EXPECT_EQ(readFile(source), contents);
    EXPECT_EQ(entriesOf(u"to"_s), QStringList());
}

TEST_F(FileMoveTest, movesOntoAnotherFileSystemWhenOneIsAtHand)
{
    // /dev/shm is memory-backed on most systems, so it usually sits on its own file system.
    QTemporaryDir other(u"/dev/shm/sarn-move-XXXXXX"_s);
    struct stat here = {};
    struct stat there = {};
    if (!other.isValid() || ::stat(QFile::encodeName(root.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move onto";

    const QString target = other.filePath(u"Plan.sarn"_s);
    sarn::moveFileWithoutReplacing(source, target);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readFile(target), contents);
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"Plan.sarn"_s});
}

} // namespace
