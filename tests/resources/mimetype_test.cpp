// The desktop's MIME database, given our package file, knows .sarn documents as JSON.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SarnMimeType, isFoundByExtensionAndIsAKindOfJson)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("mime/packages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SARN_MIME_PACKAGE),
                            data.filePath(QStringLiteral("mime/packages/kelm-sarn.xml"))));
    // Our folder first; the system's database stays behind it for application/json itself.
    qputenv("XDG_DATA_DIRS", data.path().toUtf8() + ":/usr/local/share:/usr/share");

    const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QStringLiteral("Orbit Study.sarn"), QMimeDatabase::MatchExtension);
    EXPECT_EQ(type.name(), QStringLiteral("application/x-sarn"));
    EXPECT_TRUE(type.inherits(QStringLiteral("application/json")));
    EXPECT_TRUE(type.suffixes().contains(QStringLiteral("sarn")));
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
