/*
 * Each dialog is a pending request paired with the callback that waits for its answer, one slot
 * for panels and one for alerts. The present functions fill in a request, number it, store it and
 * signal the view; the finish functions take an answer only if its number matches the pending one,
 * empty the slot and run the callback. A save panel's answer passes through finishSave, which may
 * add an extension, ask about replacing a file or show the panel again with the same callback.
 * Callbacks may open the next dialog themselves, so the slots are settled before one runs.
 */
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
    // An empty or remote URL is not a local file and falls through to the home folder; whether a
    // local folder exists is not checked.
    if (asked.isLocalFile())
        return asked;
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

// The view may hand back a bare path for a name the user typed.
QUrl fileURL(const QUrl &url)
{
    // "/tmp/a.sarn" becomes a file URL; a relative path stays as it is, since no folder is known
    // here to resolve it against.
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(url.path()))
        return QUrl::fromLocalFile(url.path());
    return url;
}

// The patterns of "Name (*.a *.b)" filters; a filter without parentheses is a pattern itself.
QStringList globsOf(const QStringList &filters)
{
    QStringList globs;
    for (const QString &filter : filters) {
        // The last pair of parentheses counts, so "Images (old) (*.png *.jpg)" still gives "*.png"
        // and "*.jpg".
        const qsizetype open = filter.lastIndexOf(u'(');
        const qsizetype close = filter.lastIndexOf(u')');
        const QString patterns =
            open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
        globs.append(patterns.split(u' ', Qt::SkipEmptyParts));
    }
    return globs;
}

// A name chosen without an extension gets the panel's; any other extension stays.
QUrl withDefaultSuffix(const QUrl &file, const QString &suffix)
{
    // With the suffix "sarn", "tool" becomes "tool.sarn" and "tool.txt" stays. "v1.2" stays too,
    // as "2" counts as its extension.
    if (suffix.isEmpty() || !file.isLocalFile() ||
        !QFileInfo(file.toLocalFile()).suffix().isEmpty())
        return file;
    return QUrl::fromLocalFile(file.toLocalFile() + u'.' + suffix);
}

QString quoted(const QString &text)
{
    return u"\u201c"_s + text + u"\u201d"_s;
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
        // An empty list means cancelled and becomes nullopt; of several URLs only the first is
        // used.
        done(urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.constFirst()));
    });
}

void WindowDialogs::presentSavePanel(const QUrl &startDirectory, const QString &suggestedFileName,
                                     const QString &message, const QString &prompt,
                                     std::function<void(std::optional<QUrl>)> done)
{
    presentTypedSavePanel(startDirectory, suggestedFileName,
                          message.isEmpty() ? u"Save .sarn"_s : message, prompt, sarnFileFilters,
                          u"sarn"_s, std::move(done));
}

void WindowDialogs::presentTypedSavePanel(const QUrl &startDirectory,
                                          const QString &suggestedFileName, const QString &message,
                                          const QString &prompt, const QStringList &nameFilters,
                                          const QString &defaultSuffix,
                                          std::function<void(std::optional<QUrl>)> done)
{
    FilePanelRequest request;
    // This flag is what sends the answer through finishSave; without it the chosen file would go
    // straight to the callback, with no extension added and no question about replacing.
    request.savesFile = true;
    request.title = message;
    request.acceptLabel = prompt;
    request.folder = startFolder(startDirectory);
    // Joined as a path, not as URL text: a "#" or "?" in the name belongs to the name.
    if (!suggestedFileName.isEmpty())
        request.selectedFile =
            QUrl::fromLocalFile(QDir(request.folder.toLocalFile()).filePath(suggestedFileName));
    // Kept beside the URL because finishSave proposes this name again when the user picks a folder
    // instead of a file.
    request.fileName = suggestedFileName;
    request.nameFilters = nameFilters;
    request.defaultSuffix = defaultSuffix;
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

void WindowDialogs::presentAssetOpenPanel(const QUrl &startDirectory, const QString &message,
                                          const QString &prompt, const QStringList &nameFilters,
                                          bool allowsMultiple,
                                          std::function<void(QList<QUrl>)> done)
{
    FilePanelRequest request;
    request.allowsMultiple = allowsMultiple;
    request.title = message;
    request.acceptLabel = prompt;
    request.folder = startFolder(startDirectory);
    request.nameFilters = nameFilters;
    // The callback takes the list itself, so cancelling reaches it as an empty list.
    showPanel(request, std::move(done));
}

void WindowDialogs::showPanel(FilePanelRequest request, std::function<void(QList<QUrl>)> done)
{
    // The panel still open is answered as cancelled once the new one stands, so that a flow
    // asking again from that answer replaces the new panel rather than being overwritten by it.
    auto superseded = std::exchange(m_panelDone, std::move(done));
    // Read now, because m_panel is overwritten below.
    const std::optional<int> supersededID =
        m_panel ? std::optional<int>(m_panel->id) : std::nullopt;
    // Panels and alerts share the counter. A panel shown again gets a new number, so a late answer
    // to its earlier showing is ignored.
    request.id = m_nextID++;
    request.nameGlobs = globsOf(request.nameFilters);
    // Stored before the signal: a directly connected slot may answer at once, and finishFilePanel
    // accepts only the pending number.
    m_panel = request;
    Q_EMIT filePanelRequested(request);
    if (supersededID)
        Q_EMIT filePanelFinished(*supersededID);
    if (superseded)
        superseded({});
}

void WindowDialogs::finishFilePanel(int requestID, const QList<QUrl> &urls)
{
    // Also turns a second answer to the same panel into a no-op.
    if (!m_panel || m_panel->id != requestID)
        return;
    // The answer may ask for the next panel: this one is gone before it runs.
    const FilePanelRequest request = *std::exchange(m_panel, std::nullopt);
    // Moved out before the call: if done opens another panel, showPanel assigns m_panelDone, which
    // must not replace a function that is still running.
    auto done = std::exchange(m_panelDone, {});
    Q_EMIT filePanelFinished(requestID);
    QList<QUrl> chosen;
    for (const QUrl &url : urls) {
        if (!url.isEmpty())
            chosen.append(fileURL(url));
    }
    // Empty URLs were dropped above, so a list holding nothing else counts as cancelled and skips
    // the save checks.
    if (request.savesFile && !chosen.isEmpty())
        finishSave(request, chosen.constFirst(), std::move(done));
    else
        done(chosen);
}

void WindowDialogs::finishSavePanel(int requestID, const QUrl &folder, const QString &name)
{
    // Spaces around a typed name are slips of the keyboard, not part of the name.
    const QString typed = name.trimmed();
    // A blank name does not cancel: the panel stays pending and can still be answered.
    if (!m_panel || m_panel->id != requestID || typed.isEmpty())
        return;
    // A relative name needs a local folder to stand in; an absolute path does without.
    if (!folder.isLocalFile() && !QDir::isAbsolutePath(typed))
        return;
    // filePath returns an absolute path unchanged and joins a relative one. From /home/u/a, "../b"
    // gives /home/u/b once cleaned.
    const QString path = QDir::cleanPath(QDir(folder.toLocalFile()).filePath(typed));
    finishFilePanel(requestID, {QUrl::fromLocalFile(path)});
}

void WindowDialogs::finishSave(const FilePanelRequest &request, QUrl chosen,
                               std::function<void(QList<QUrl>)> done)
{
    // Back to the panel, in the folder and with the name given.
    auto askAgain = [this, request, done](const QString &folder, const QString &name) {
        // The copy keeps the title, filters, suffix and savesFile, so the next answer comes
        // through finishSave again; showPanel gives it a new number.
        FilePanelRequest again = request;
        again.folder = QUrl::fromLocalFile(folder);
        again.fileName = name;
        again.selectedFile = QUrl::fromLocalFile(QDir(folder).filePath(name));
        showPanel(again, done);
    };
    // A folder is left out: with the extension added, "tools" would become "tools.sarn" and miss
    // the folder branch below.
    if (chosen.isLocalFile() && !QFileInfo(chosen.toLocalFile()).isDir())
        chosen = withDefaultSuffix(chosen, request.defaultSuffix);
    // Built after the extension is added, so choosing "tool" asks about an existing "tool.sarn".
    const QFileInfo target(chosen.toLocalFile());
    // exists() follows links and is false for a link whose target is gone; isSymLink() makes such
    // a link raise the question as well. A URL that is not local is handed on unchecked.
    if (!chosen.isLocalFile() || (!target.exists() && !target.isSymLink())) {
        done({chosen});
        return;
    }
    // A folder's name typed as the file's opens that folder, as in the system's panels.
    if (target.isDir()) {
        askAgain(target.absoluteFilePath(), request.fileName);
        return;
    }
    // Any button other than 0 or 1, including the -1 of a superseded alert, ends the save as
    // cancelled, so only an explicit Replace hands on the existing file.
    presentAlert(replaceFileAlert(chosen),
                 [askAgain, chosen, done, target](int button, const QString &) {
                     if (button == 0)
                         done({chosen});
                     else if (button == 1)
                         askAgain(target.absolutePath(), target.fileName());
                     else
                         done({});
                 });
}

FileFlowHost::Alert WindowDialogs::replaceFileAlert(const QUrl &file)
{
    const QFileInfo target(file.toLocalFile());
    FileFlowHost::Alert alert;
    alert.isWarning = true;
    alert.messageText =
        quoted(target.fileName()) + u" already exists. Do you want to replace it?"_s;
    // Names only the last folder: for /home/u/Docs/a.sarn the text shows "Docs", not the whole
    // path.
    alert.informativeText = u"A file with the same name already exists in "_s +
                            quoted(QDir(target.absolutePath()).dirName()) +
                            u". Replacing it will overwrite its current contents."_s;
    // finishSave reads the answer by position, 0 for Replace and 1 for Cancel, so the order here
    // and the checks there must change together.
    alert.buttons = {u"Replace"_s, u"Cancel"_s};
    return alert;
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
    request.isDestructive = alert.isDestructive;
    // Kept apart from the text, so that a field that starts out empty can be told from no field at
    // all.
    request.hasTextField = alert.textField.has_value();
    request.text = alert.textField.value_or(QString());
    const std::optional<int> supersededID =
        m_alert ? std::optional<int>(m_alert->id) : std::nullopt;
    m_alert = request;
    // The new request and callback are both in place before any signal or the old callback runs,
    // so either may answer or open an alert at once.
    auto superseded = std::exchange(m_alertDone, std::move(done));
    Q_EMIT alertRequested(request);
    if (supersededID)
        Q_EMIT alertFinished(*supersededID);
    if (superseded)
        superseded(-1, QString());
}

void WindowDialogs::finishAlert(int requestID, int button, const QString &text)
{
    if (!m_alert || m_alert->id != requestID)
        return;
    // Cleared before done runs, so an alert opened from the answer finds the slot free and is not
    // treated as superseding this one.
    m_alert.reset();
    auto done = std::exchange(m_alertDone, {});
    Q_EMIT alertFinished(requestID);
    done(button, text);
}
