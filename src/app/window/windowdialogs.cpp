#include "windowdialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList sarnFileFilters{u"Sarn tools (*.sarn)"_s};

// Where a panel opens: the folder asked for, else the home folder.
QUrl startFolder(const QUrl &asked)
{
    if (asked.isLocalFile())
        return asked;
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

// The view may hand back a bare path for a name the user typed.
QUrl fileURL(const QUrl &url)
{
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(url.path()))
        return QUrl::fromLocalFile(url.path());
    return url;
}

} // namespace

WindowDialogs::WindowDialogs(QObject *parent)
    : QObject(parent)
{}

WindowDialogs::~WindowDialogs() = default;

void WindowDialogs::presentOpenPanel(const QUrl &startDirectory, const QString &message,
                                     std::function<void(std::optional<QUrl>)> done)
{
    FilePanelRequest request;
    request.title = message.isEmpty() ? u"Open .sarn"_s : message;
    request.folder = startFolder(startDirectory);
    request.nameFilters = sarnFileFilters;
    showPanel(request, [done = std::move(done)](const QList<QUrl> &urls) {
        done(urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.constFirst()));
    });
}

void WindowDialogs::presentSavePanel(const QUrl &startDirectory, const QString &suggestedFileName,
                                     const QString &message, const QString &prompt,
                                     std::function<void(std::optional<QUrl>)> done)
{
    FilePanelRequest request;
    request.savesFile = true;
    request.title = message.isEmpty() ? u"Save .sarn"_s : message;
    request.acceptLabel = prompt;
    request.folder = startFolder(startDirectory);
    // Joined as a path, not as URL text: a "#" or "?" in the name belongs to the name.
    if (!suggestedFileName.isEmpty())
        request.selectedFile =
            QUrl::fromLocalFile(QDir(request.folder.toLocalFile()).filePath(suggestedFileName));
    request.nameFilters = sarnFileFilters;
    request.defaultSuffix = u"sarn"_s;
    showPanel(request, [done = std::move(done)](const QList<QUrl> &urls) {
        done(urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.constFirst()));
    });
}

void WindowDialogs::presentFolderPanel(const QUrl &startDirectory, const QString &message,
                                       const QString &prompt,
                                       std::function<void(std::optional<QUrl>)> done)
{
    FilePanelRequest request;
    request.choosesFolder = true;
    request.title = message;
    request.acceptLabel = prompt;
    request.folder = startFolder(startDirectory);
    showPanel(request, [done = std::move(done)](const QList<QUrl> &urls) {
        done(urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.constFirst()));
    });
}

void WindowDialogs::presentAssetOpenPanel(const QString &message, const QString &prompt,
                                          const QStringList &nameFilters, bool allowsMultiple,
                                          std::function<void(QList<QUrl>)> done)
{
    FilePanelRequest request;
    request.allowsMultiple = allowsMultiple;
    request.title = message;
    request.acceptLabel = prompt;
    request.folder = startFolder({});
    request.nameFilters = nameFilters;
    showPanel(request, std::move(done));
}

void WindowDialogs::showPanel(FilePanelRequest request, std::function<void(QList<QUrl>)> done)
{
    // The panel still open is answered as cancelled once the new one stands, so that a flow
    // asking again from that answer replaces the new panel rather than being overwritten by it.
    auto superseded = std::exchange(m_panelDone, std::move(done));
    request.id = m_nextID++;
    m_panel = request;
    Q_EMIT filePanelRequested(request);
    if (superseded)
        superseded({});
}

void WindowDialogs::finishFilePanel(int requestID, const QList<QUrl> &urls)
{
    if (!m_panel || m_panel->id != requestID)
        return;
    m_panel.reset();
    QList<QUrl> chosen;
    for (const QUrl &url : urls) {
        if (!url.isEmpty())
            chosen.append(fileURL(url));
    }
    // The answer may ask for the next panel: this one is gone before it runs.
    std::exchange(m_panelDone, {})(chosen);
}

void WindowDialogs::presentAlert(const Alert &alert,
                                 std::function<void(int button, const QString &text)> done)
{
    AlertRequest request;
    request.id = m_nextID++;
    request.messageText = alert.messageText;
    request.informativeText = alert.informativeText;
    request.buttons = alert.buttons;
    request.isWarning = alert.isWarning;
    request.hasTextField = alert.textField.has_value();
    request.text = alert.textField.value_or(QString());
    m_alert = request;
    auto superseded = std::exchange(m_alertDone, std::move(done));
    Q_EMIT alertRequested(request);
    if (superseded)
        superseded(-1, QString());
}

void WindowDialogs::finishAlert(int requestID, int button, const QString &text)
{
    if (!m_alert || m_alert->id != requestID)
        return;
    m_alert.reset();
    std::exchange(m_alertDone, {})(button, text);
}
