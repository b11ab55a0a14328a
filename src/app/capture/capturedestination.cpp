/*
 * Works out the file path for a capture and hands it to a callback. captureOutputPath reads the
 * stored save location and either knows the folder at once, in which case the callback runs before
 * it returns, or opens a panel and goes on when that is answered. Both kinds of panel go through
 * the private chooseFolder, which keeps the flag telling that one is open. The folder picked for a
 * session lives in the recording controller, while the document it belongs to is remembered here,
 * so documentStateReplaced has to be called when the document changes or the old folder would be
 * used again.
 */
#include "capturedestination.h"

#include "capturerecordingcontroller.h"

#include <app/window/fileflowhost.h>
#include <capture/capturenaming.h>
#include <document/sarndocument.h>
#include <editor/session/sessionnotices.h>
#include <platform/programname.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

void WindowCaptureFolderPanels::chooseFolder(const QUrl &startFolder, const QString &message,
                                             const QString &prompt,
                                             std::function<void(std::optional<QUrl>)> done)
{
    m_host.presentFolderPanel(startFolder, message, prompt, std::move(done));
}

CaptureDestination::CaptureDestination(SarnPreferencesStore &preferences,
                                       CaptureRecordingController &capture,
                                       CaptureFolderPanels &panels, SessionNotices &notice,
                                       const EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_capture(capture)
    , m_panels(panels)
    , m_notice(notice)
    , m_clock(clock)
{}

QString CaptureDestination::sessionPanelMessage()
{
    return u"Choose where "_s + sarn::programName() +
           u" should save exports for this .sarn session."_s;
}

QString CaptureDestination::customPanelMessage()
{
    return u"Choose where "_s + sarn::programName() + u" should save exports."_s;
}

QString CaptureDestination::panelPrompt()
{
    return u"Use Folder"_s;
}

// Every panel passes through here. An implementation of the panels has to answer on cancel too:
// without an answer the flag stays set and changeCaptureDestination does nothing from then on.
void CaptureDestination::chooseFolder(const QUrl &startFolder, const QString &message,
                                      std::function<void(std::optional<QUrl>)> done)
{
    // Set before the panel is asked: were it set afterwards, a panel answering within the call
    // would leave it on.
    m_isChoosingFolder = true;
    m_panels.chooseFolder(startFolder, message, panelPrompt(),
                          [this, done = std::move(done)](std::optional<QUrl> folder) {
                              // Cleared before done runs, so that done already finds the panel
                              // closed and may ask for another folder.
                              m_isChoosingFolder = false;
                              // A folder with no local path counts as a cancel, as the callers
                              // turn the URL into a path.
                              if (folder && !folder->isLocalFile())
                                  folder.reset();
                              done(folder);
                          });
}

QString sarn::captureFolderBesideDocument(const QString &documentPath)
{
    // The folder is wrapped in a QFileInfo of its own to read its suffix. For
    // /a/Tool.sarntool/doc.sarn it is /a/Tool.sarntool and the result is /a; for /a/b/doc.sarn it
    // is /a/b, returned as it is.
    const QFileInfo folder(QFileInfo(documentPath).absolutePath());
    // A package's folder is the package: what lies beside it is the folder it lies in.
    if (folder.suffix().compare(u"sarntool"_s, Qt::CaseInsensitive) == 0)
        return folder.absolutePath();
    return folder.absoluteFilePath();
}

QString CaptureDestination::uniquePath(const QString &folder, const SarnDocument &document,
                                       const QString &extension) const
{
    // The clock is read when the folder is known, so after a panel the name carries the time of
    // the answer, not that of the request.
    const QString baseName = sarn::sanitizedCaptureFileStem(document.displayTitle()) + u'_' +
                             sarn::captureTimestamp(m_clock.currentDateTime().toLocalTime());
    return sarn::uniqueCaptureFilePath(folder, baseName, extension);
}

void CaptureDestination::captureOutputPath(const SarnDocument &document, const QString &extension,
                                           PathCallback done)
{
    const SarnExportSaveLocation location =
        sarn::exportSaveLocationFromStored(m_preferences.exportSaveLocationRawValue());
    const std::optional<QUrl> documentFile = document.localFileURL();
    const QString documentFolder =
        documentFile ? sarn::captureFolderBesideDocument(documentFile->toLocalFile()) : QString();
    // The document is copied: the panel answers after this call returns.
    auto finish = [this, document, extension, done](const std::optional<QString> &folder) {
        // None travels on as none: a cancelled panel ends the capture without a path.
        if (!folder)
            return done(std::nullopt);
        done(uniquePath(*folder, document, extension));
    };

    // A document without a local file has no folder beside it, so this choice then falls through
    // to the session folder below.
    if (location == SarnExportSaveLocation::SameAsSarnFile && !documentFolder.isEmpty())
        return finish(documentFolder);
    if (location == SarnExportSaveLocation::CustomFolder)
        return customExportDirectory(finish);
    // Asked once per document; a document that is no local file (nothing lies next to it)
    // asks the same way.
    if (const auto &folder = m_capture.sessionExportDirectory())
        return finish(*folder);
    const QUrl start = documentFolder.isEmpty() ? QUrl() : QUrl::fromLocalFile(documentFolder);
    // The URL is copied when the panel opens, so the folder is remembered for the document it was
    // asked for.
    chooseFolder(start, sessionPanelMessage(),
                 [this, finish, documentURL = document.url](const std::optional<QUrl> &chosen) {
                     if (!chosen)
                         return finish(std::nullopt);
                     const QString folder = QDir::cleanPath(chosen->toLocalFile());
                     m_capture.setSessionExportDirectory(folder);
                     m_sessionFolderDocumentURL = documentURL;
                     finish(folder);
                 });
}

void CaptureDestination::documentStateReplaced(const std::optional<QUrl> &documentURL)
{
    // The first test matters: two empty optionals compare equal, so without it one document
    // without a URL would inherit the folder chosen for another.
    if (documentURL && documentURL == m_sessionFolderDocumentURL)
        return;
    m_capture.setSessionExportDirectory(std::nullopt);
    m_sessionFolderDocumentURL.reset();
}

// Answers at once when the stored folder can be used, and otherwise through the panel.
void CaptureDestination::customExportDirectory(std::function<void(std::optional<QString>)> done)
{
    // A stored folder that has gone is still used: the write makes it again. One that cannot
    // take the file (a file now stands there, or it became read-only) is asked for again, as
    // when none was chosen, rather than failing every capture.
    const QString stored = m_preferences.customExportFolderPath();
    const QFileInfo folder(stored);
    if (!stored.isEmpty() && (!folder.exists() || (folder.isDir() && folder.isWritable())))
        return done(stored);
    chooseCustomExportDirectory(std::move(done));
}

void CaptureDestination::chooseCustomExportDirectory(
    std::function<void(std::optional<QString>)> done)
{
    const QString stored = m_preferences.customExportFolderPath();
    const QUrl start = stored.isEmpty() ? QUrl() : QUrl::fromLocalFile(stored);
    chooseFolder(start, customPanelMessage(),
                 [this, done = std::move(done)](const std::optional<QUrl> &chosen) {
                     if (!chosen)
                         return done(std::nullopt);
                     const QString folder = QDir::cleanPath(chosen->toLocalFile());
                     // mkpath also succeeds when the folder is already there, so only a real
                     // failure shows the notice.
                     if (!QDir().mkpath(folder)) {
                         m_notice.presentErrorNotice(
                             u"The folder “%1” could not be created."_s.arg(folder));
                         return done(std::nullopt);
                     }
                     // Stored only once the folder exists: a cancel or a failed mkpath leaves the
                     // earlier choice untouched.
                     m_preferences.setCustomExportFolderPath(folder);
                     done(folder);
                 });
}

void CaptureDestination::changeCaptureDestination(std::function<void(bool)> done)
{
    // A request made while a panel is open is dropped, and its done is not called.
    if (m_isChoosingFolder)
        return;
    chooseCustomExportDirectory([this, done](const std::optional<QString> &folder) {
        if (folder) {
            // chooseCustomExportDirectory stores only the path. The location has to be switched as
            // well, or captureOutputPath would go on following the earlier choice.
            m_preferences.setExportSaveLocationRawValue(
                sarn::exportSaveLocationRawValue(SarnExportSaveLocation::CustomFolder));
            // Forgotten so that a later return to asking once per document asks anew.
            m_capture.setSessionExportDirectory(std::nullopt);
        }
        // An empty std::function throws when called, and done may be left out.
        if (done)
            done(folder.has_value());
    });
}
