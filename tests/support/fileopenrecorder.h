// Files and folders the application hands to the desktop to show (QDesktopServices::openUrl of a
// file address), kept instead of opened while the recorder lives, so no test starts a file
// manager.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace sarn::test {

class FileOpenRecorder final : public QObject
{
    Q_OBJECT

public:
    FileOpenRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FileOpenRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    FileOpenRecorder(const FileOpenRecorder &) = delete;
    FileOpenRecorder &operator=(const FileOpenRecorder &) = delete;

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace sarn::test
