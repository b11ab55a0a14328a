#include "platform/filetags.h"

#include <sys/xattr.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

class FileTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(u"plan.sarn"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        // Tags need user extended attributes; some file systems (FAT, some network mounts)
        // have none, and then there is nothing to test here.
        if (::setxattr(QFile::encodeName(path).constData(), "user.sarn.probe", "1", 1, 0) != 0 &&
            errno == ENOTSUP)
            GTEST_SKIP() << "the test folder's file system has no user extended attributes";
    }

    QByteArray rawAttribute() const
    {
        char value[256] = {};
        const ssize_t size =
            ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", value, sizeof value);
        return size < 0 ? QByteArray("<none>") : QByteArray(value, size);
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(FileTagsTest, roundTripsTagsInOrderAsCommaSeparatedUtf8)
{
    const QStringList tags{u"Work"_s, u"Größe 2"_s, u"Ärger"_s};
    ASSERT_TRUE(sarn::setFileTags(path, tags));
    EXPECT_EQ(sarn::fileTags(path), tags);
    EXPECT_EQ(rawAttribute(), QByteArray("Work,Gr\xc3\xb6\xc3\x9f"
                                         "e 2,\xc3\x84rger"));

    ASSERT_TRUE(sarn::setFileTags(path, {u"Only"_s}));
    EXPECT_EQ(sarn::fileTags(path), QStringList{u"Only"_s});
}

TEST_F(FileTagsTest, anEmptyListRemovesTheAttributeAndRemovingTwiceSucceeds)
{
    ASSERT_TRUE(sarn::setFileTags(path, {u"Work"_s}));
    EXPECT_TRUE(sarn::setFileTags(path, {}));
    EXPECT_EQ(rawAttribute(), QByteArray("<none>"));
    EXPECT_TRUE(sarn::fileTags(path).isEmpty());
    EXPECT_TRUE(sarn::setFileTags(path, {}));
}

TEST_F(FileTagsTest, aFileWithoutTagsHasNone)
{
    EXPECT_TRUE(sarn::fileTags(path).isEmpty());
}

TEST_F(FileTagsTest, tagsWrittenByOtherProgramsReadWithoutBlanksOrEmptyItems)
{
    const QByteArray value = " Work , ,Home,,";
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", value.constData(),
                         size_t(value.size()), 0),
              0);
    EXPECT_EQ(sarn::fileTags(path), (QStringList{u"Work"_s, u"Home"_s}));
}

TEST_F(FileTagsTest, aMissingFileHasNoTagsAndTakesNone)
{
    const QString missing = folder.filePath(u"gone.sarn"_s);
    EXPECT_TRUE(sarn::fileTags(missing).isEmpty());
    int error = 0;
    EXPECT_FALSE(sarn::setFileTags(missing, {u"Work"_s}, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(sarn::setFileTags(missing, {}));
}

TEST_F(FileTagsTest, aTagHoldingACommaIsRefusedAndTheStoredTagsStay)
{
    ASSERT_TRUE(sarn::setFileTags(path, {u"Work"_s}));
    int error = 0;
    EXPECT_FALSE(sarn::setFileTags(path, {u"a,b"_s}, &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(sarn::fileTags(path), QStringList{u"Work"_s});
}

TEST_F(FileTagsTest, tagsTooLargeForTheAttributeFailWithTheSystemsError)
{
    int error = 0;
    EXPECT_FALSE(sarn::setFileTags(path, {QString(70000, u'x')}, &error));
    EXPECT_NE(error, 0);
    EXPECT_TRUE(sarn::fileTags(path).isEmpty());
}

} // namespace
