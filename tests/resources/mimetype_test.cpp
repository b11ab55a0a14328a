// The desktop's MIME database, given our package files, knows .sarn documents as JSON and
// .sarntool packages as folders of their own type.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mimetype_test {

TEST(SarnMimeTypes, areFoundByExtensionAndAreKindsOfTheirBaseTypes)
{
    const struct
    {
        const char *fileName;
        const char *type;
        const char *base;
        const char *suffix;
    } cases[] = {
        {"Orbit Study.sarn", "application/x-sarn", "application/json", "sarn"},
        {"Orbit Study.sarntool", "application/x-sarn-tool", "inode/directory", "sarntool"},
    };
    const QMimeDatabase database;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.fileName);
        const QMimeType type = database.mimeTypeForFile(QString::fromLatin1(row.fileName),
                                                        QMimeDatabase::MatchExtension);
        EXPECT_EQ(type.name(), QString::fromLatin1(row.type));
        EXPECT_TRUE(type.inherits(QString::fromLatin1(row.base)));
        EXPECT_TRUE(type.suffixes().contains(QString::fromLatin1(row.suffix)));
    }
}

} // namespace mimetype_test

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The database is read once per process: our packages go in before anything asks it.
    QTemporaryDir data;
    if (!data.isValid() || !QDir(data.path()).mkpath(QStringLiteral("mime/packages")) ||
        !QFile::copy(QStringLiteral(SARN_MIME_PACKAGE),
                     data.filePath(QStringLiteral("mime/packages/kelm-sarn.xml"))) ||
        !QFile::copy(QStringLiteral(SARN_TOOL_MIME_PACKAGE),
                     data.filePath(QStringLiteral("mime/packages/kelm-sarn-tool.xml"))))
        return 1;
    // Our folder first; the system's database stays behind it for the base types themselves.
    qputenv("XDG_DATA_DIRS", data.path().toUtf8() + ":/usr/local/share:/usr/share");
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
