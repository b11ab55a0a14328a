#include "files/recentfilerecording.h"
#include "files/recentsarnfilestore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class RecentFileRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
        settings =
            std::make_unique<QSettings>(folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    QStringList recentPaths() const
    {
        QStringList paths;
        for (const RecentSarnFileEntry &entry : RecentSarnFileStore::entries(*settings))
            paths.append(entry.path);
        return paths;
    }
    QByteArray desktopList() const
    {
        QFile file(folder.filePath(u"recently-used.xbel"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    const QDateTime opened = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
};

TEST_F(RecentFileRecordingTest, recordingPutsTheFileInBothLists)
{
    const QString path = folder.filePath(u"Plan.sarn"_s);
    sarn::recordRecentSarnFile(QUrl::fromLocalFile(path), u"Plan"_s, opened, *settings);

    EXPECT_EQ(recentPaths(), QStringList{path});
    EXPECT_TRUE(desktopList().contains(QUrl::fromLocalFile(path).toEncoded()));
    EXPECT_TRUE(desktopList().contains("application/x-sarn"));
}

TEST_F(RecentFileRecordingTest, replacingAPathMovesTheAppsEntryAndAddsTheNewFileToTheDesktop)
{
    const QUrl oldURL = QUrl::fromLocalFile(folder.filePath(u"Plan.sarn"_s));
    const QUrl newURL = QUrl::fromLocalFile(folder.filePath(u"Week 2.sarn"_s));
    sarn::recordRecentSarnFile(oldURL, std::nullopt, opened, *settings);
    sarn::replaceRecentSarnFilePath(oldURL, newURL, u"Week 2.sarn"_s, *settings,
                                    opened.addSecs(60));

    EXPECT_EQ(recentPaths(), QStringList{newURL.toLocalFile()});
    EXPECT_TRUE(desktopList().contains(newURL.toEncoded()));
}

TEST_F(RecentFileRecordingTest, aWebAddressEntersNeitherList)
{
    sarn::recordRecentSarnFile(QUrl(u"https://example.com/Plan.sarn"_s), std::nullopt, opened,
                               *settings);
    EXPECT_TRUE(recentPaths().isEmpty());
    EXPECT_TRUE(desktopList().isEmpty());
}

} // namespace
