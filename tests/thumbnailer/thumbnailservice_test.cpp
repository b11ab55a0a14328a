// The desktop's thumbnail service, as file managers use it: started on a session bus of the
// test's own with only the installed entry in its data folders, it runs the installed
// thumbnailer through that entry and keeps the picture the thumbnailer wrote into the file the
// service named.
#include "thumbnailservicesignals.h"

#include <imaging/imagedecoding.h>
#include <imaging/toolpicture.h>
#include <support/eventloopwait.h>
#include <thumbnailer/thumbnailgeometry.h>
#include <thumbnailer/thumbnailprovider.h>
#include <thumbnailer/thumbnailsummary.h>

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace thumbnailservice_test {

// A key's value in a desktop key file.
QString keyFileValue(const QString &entry, const QString &key)
{
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// The system's data folders themselves: the test program's own standard paths point at its
// private ones.
QString systemDataFolders()
{
    const QString folders = qEnvironmentVariable("XDG_DATA_DIRS");
    return folders.isEmpty() ? u"/usr/local/share:/usr/share"_s : folders;
}

// The service's program, as the bus activation file in the system's data folders that names the
// service gives it.
QString serviceProgram()
{
    for (const QString &folder : systemDataFolders().split(u':', Qt::SkipEmptyParts)) {
        const QFileInfoList activations =
            QDir(folder + u"/dbus-1/services"_s).entryInfoList({u"*.service"_s}, QDir::Files);
        for (const QFileInfo &activation : activations) {
            const QString name = keyFileValue(activation.filePath(), u"Name"_s);
            if (name == QLatin1String(ThumbnailServiceSignals::kService))
                return keyFileValue(activation.filePath(), u"Exec"_s);
        }
    }
    return {};
}

// A process the test started, ended when the test leaves, politely first.
struct StartedProcess : QProcess
{
    ~StartedProcess() override
    {
        if (state() == QProcess::NotRunning)
            return;
        terminate();
        if (!waitForFinished(10000)) {
            kill();
            waitForFinished();
        }
    }
};

TEST(ThumbnailService, keepsThePictureTheInstalledThumbnailerWroteForEverySample)
{
    const QString program = serviceProgram();
    ASSERT_FALSE(program.isEmpty()) << "the desktop's thumbnail service (tumbler) comes with "
                                       "scripts/setup";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString prefix = folder.filePath(u"prefix"_s);
    for (const QString &component : {u"thumbnailer"_s, u"desktop"_s}) {
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(SARN_CMAKE_COMMAND),
                      {u"--install"_s, QStringLiteral(SARN_BUILD_DIR), u"--prefix"_s, prefix,
                       u"--component"_s, component});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    }
    const QString entry = prefix + u"/share/thumbnailers/sarn.thumbnailer"_s;
    const QString mimeType = keyFileValue(entry, u"MimeType"_s).section(u';', 0, 0);
    ASSERT_FALSE(mimeType.isEmpty()) << entry.toStdString();

    StartedProcess daemon;
    daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return daemon.canReadLine(); }, 10000));
    const QString address = QString::fromUtf8(daemon.readLine().trimmed());

    // The service finds the installed entry first and the installed program on its path, keeps
    // its pictures and settings in the test's folders, and reads the system's MIME database (it
    // recognises the picture it is handed by its bytes).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    environment.insert(u"XDG_DATA_DIRS"_s, prefix + u"/share:"_s + systemDataFolders());
    environment.insert(u"XDG_DATA_HOME"_s, folder.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, folder.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, folder.filePath(u"cache"_s));
    environment.insert(u"PATH"_s, prefix + u"/bin:"_s + environment.value(u"PATH"_s));
    StartedProcess service;
    service.setProcessEnvironment(environment);
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(program, {});
    ASSERT_TRUE(service.waitForStarted(5000)) << program.toStdString();

    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, u"sarn-thumbnails"_s);
        ASSERT_TRUE(bus.isConnected());
        const QString name = QLatin1String(ThumbnailServiceSignals::kService);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return service.state() != QProcess::Running ||
                       bus.interface()->isServiceRegistered(name).value();
            },
            30000));
        ASSERT_EQ(service.state(), QProcess::Running) << "the thumbnail service ended";
        ThumbnailServiceSignals announced(bus);
        ASSERT_TRUE(announced.isListening());

        QStringList uris;
        for (const QFileInfo &sample :
             QDir(QStringLiteral(SARN_SAMPLES_DIR)).entryInfoList({u"*.sarn"_s}, QDir::Files))
            uris.append(
                QUrl::fromLocalFile(sample.absoluteFilePath()).toString(QUrl::FullyEncoded));
        ASSERT_FALSE(uris.isEmpty());
        const QDBusReply<uint> handle = bus.call(
            QDBusMessage::createMethodCall(name, QLatin1String(ThumbnailServiceSignals::kPath),
                                           name, u"Queue"_s)
            << uris << QStringList(uris.size(), mimeType) << u"large"_s << u"default"_s << 0u);
        ASSERT_TRUE(handle.isValid()) << handle.error().message().toStdString();
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return announced.finished.contains(handle.value()) ||
                       service.state() != QProcess::Running;
            },
            90000))
            << "the service never finished the request";
        EXPECT_EQ(announced.errors.value(handle.value()), QStringList());
        QStringList ready = announced.ready.value(handle.value());
        ready.sort();
        uris.sort();
        EXPECT_EQ(ready, uris);

        // Where the thumbnail cache keeps a file's picture: the MD5 of its address. The picture
        // is the one the thumbnailer draws, and its cover shows the tool.
        const SarnThumbnailProvider provider{QString()};
        for (const QString &uri : uris) {
            SCOPED_TRACE(uri.toStdString());
            const QByteArray md5 =
                QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex();
            QFile kept(folder.filePath(u"cache/thumbnails/large/"_s + QString::fromLatin1(md5) +
                                       u".png"_s));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
            const auto picture = sarn::decodeCapturedPNG(kept.readAll());
            ASSERT_TRUE(picture);
            const QString document = QUrl(uri).toLocalFile();
            const QImage drawn = provider.thumbnail(document, QSize(256, 256), QSize(256, 256));
            EXPECT_EQ(picture->convertToFormat(QImage::Format_ARGB32),
                      drawn.convertToFormat(QImage::Format_ARGB32));

            const auto cover = SarnThumbnailSummary::read(document).cover;
            ASSERT_TRUE(cover) << "every sample has a cover";
            const QRectF fitted = sarn::aspectFitRect(
                cover->size(), sarn::SarnCoverCardGeometry::forSize(QSizeF(256, 256)).imageArea);
            // The layout's origin is at the bottom; the picture's at the top.
            const QRect area =
                QRectF(fitted.x(), 256 - fitted.bottom(), fitted.width(), fitted.height())
                    .toAlignedRect()
                    .adjusted(1, 1, -1, -1);
            const SarnPicturePalette palette = sarn::picturePaletteOf(picture->copy(area));
            EXPECT_TRUE(sarn::showsTool(palette)) << sarn::paletteText(palette).toStdString();
        }
    }
    QDBusConnection::disconnectFromBus(u"sarn-thumbnails"_s);
}

} // namespace thumbnailservice_test
