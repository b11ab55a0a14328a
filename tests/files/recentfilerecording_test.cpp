/*
 * Checks that opening or renaming a file reaches two lists: the app's own one in QSettings and the
 * desktop's recently-used.xbel. The app's list can be read as soon as the call returns, while the
 * desktop's is written afterwards, so tests wait for finishRecentFileRecording() before they look
 * at it. The fixture keeps both lists in one temporary folder. The last test uses a named pipe to
 * show that the caller does not wait for the desktop's list.
 */
#include "files/recentfilerecording.h"
#include "files/recentsarnfilestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

class RecentFileRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Has to be set before anything is recorded: it decides where the desktop's list lies, and
        // keeps the tests away from the list of the user who runs them.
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
    // Waits for pending recording first, as the list could otherwise be read too early. A list
    // that was not created gives an empty array, just like an empty file.
    QByteArray desktopList() const
    {
        EXPECT_TRUE(sarn::finishRecentFileRecording());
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
    // The list holds URLs in encoded form, so the path is encoded the same way before the search.
    EXPECT_TRUE(desktopList().contains(QUrl::fromLocalFile(path).toEncoded()));
    EXPECT_TRUE(desktopList().contains("application/x-sarn"));
}

TEST_F(RecentFileRecordingTest, replacingAPathMovesTheAppsEntryAndAddsTheNewFileToTheDesktop)
{
    const QUrl oldURL = QUrl::fromLocalFile(folder.filePath(u"Plan.sarn"_s));
    // The space in the new name makes the encoded URL differ from the plain path.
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

TEST_F(RecentFileRecordingTest, theDesktopListIsWrittenAfterTheCallHasReturned)
{
    // A list that cannot be read before something writes into it: a named pipe. Read on the
    // caller's thread, the call could not return before the pipe is fed.
    const QByteArray listPath = QFile::encodeName(folder.filePath(u"recently-used.xbel"_s));
    ASSERT_EQ(::mkfifo(listPath.constData(), 0600), 0);
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex, since the feeder thread reads it while it waits.
    bool returned = false;
    std::atomic<bool> fedAfterTheCall = false;
    std::thread feeder([&] {
        // Opening for writing waits for the list's reader.
        const int pipe = ::open(listPath.constData(), O_WRONLY);
        if (pipe < 0)
            return;
        {
            std::unique_lock lock(mutex);
            // A reader on the caller's thread keeps it from returning: the deadline ends that.
            fedAfterTheCall =
                changed.wait_for(lock, std::chrono::seconds(10), [&] { return returned; });
        }
        // A valid list without entries, so that the reader gets something it can parse and add to.
        // Closing the pipe afterwards gives the reader its end of file.
        const QByteArray empty =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"/>\n";
        [[maybe_unused]] const ssize_t written =
            ::write(pipe, empty.constData(), size_t(empty.size()));
        ::close(pipe);
    });
    const QString path = folder.filePath(u"Plan.sarn"_s);
    sarn::recordRecentSarnFile(QUrl::fromLocalFile(path), u"Plan"_s, opened, *settings);
    {
        const std::lock_guard lock(mutex);
        returned = true;
    }
    changed.notify_all();
    // The feeder uses local variables by reference and sets the result checked below, so it has to
    // end first.
    feeder.join();

    EXPECT_TRUE(fedAfterTheCall) << "the desktop's list was read before the call returned";
    EXPECT_EQ(recentPaths(), QStringList{path});
    EXPECT_TRUE(desktopList().contains(QUrl::fromLocalFile(path).toEncoded()));
}

} // namespace
