// Where a capture is written: the folder the save-location preference names (asked once per
// document, next to the document, or the custom folder, asked for the first time it is needed),
// and a file name made of the document's title and the time that no file has taken yet. The
// folder panels are answered later, so the answer comes through a callback; none means the user
// cancelled (or the custom folder could not be made, which was shown) and no capture happens.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class CaptureRecordingController;
class EditorClock;
class FileFlowHost;
class SessionNotices;
class SarnPreferencesStore;
struct SarnDocument;

// Asks the user for a folder: single selection, folders only, new folders allowed.
class CaptureFolderPanels
{
public:
    virtual ~CaptureFolderPanels() = default;
    // message: what the panel asks (its title); prompt: the accept button's label.
    virtual void chooseFolder(const QUrl &startFolder, const QString &message,
                              const QString &prompt,
                              std::function<void(std::optional<QUrl>)> done) = 0;
};

// The window's own panels.
class WindowCaptureFolderPanels final : public CaptureFolderPanels
{
public:
    explicit WindowCaptureFolderPanels(FileFlowHost &host)
        : m_host(host)
    {}
    void chooseFolder(const QUrl &startFolder, const QString &message, const QString &prompt,
                      std::function<void(std::optional<QUrl>)> done) override;

private:
    FileFlowHost &m_host;
};

namespace sarn {

// The folder "next to the document" for a capture: the document's own, or, for the document of a
// tool package, the folder the package lies in, so that a capture never writes into a package.
QString captureFolderBesideDocument(const QString &documentPath);

} // namespace sarn

class CaptureDestination : public QObject
{
    Q_OBJECT

public:
    using PathCallback = std::function<void(std::optional<QString>)>;

    // All of them must outlive the destination.
    CaptureDestination(SarnPreferencesStore &preferences, CaptureRecordingController &capture,
                       CaptureFolderPanels &panels, SessionNotices &notice,
                       const EditorClock &clock, QObject *parent = nullptr);

    // The file a capture of the document with this extension ("png", "mp4", ...) goes to, or
    // none. Nothing is created here.
    void captureOutputPath(const SarnDocument &document, const QString &extension,
                           PathCallback done);
    // Lets the user pick the capture folder: all later captures go there without asking.
    // done (optional) tells whether a folder was chosen.
    void changeCaptureDestination(std::function<void(bool)> done = {});
    // A document was loaded or closed, or the open one's state replaced: the folder asked for
    // is forgotten unless it was asked for this same document (another version of it).
    void documentStateReplaced(const std::optional<QUrl> &documentURL);
    // A folder panel is open; a capture asked now would ask again.
    bool isChoosingFolder() const { return m_isChoosingFolder; }

    static QString sessionPanelMessage();
    static QString customPanelMessage();
    static QString panelPrompt();

private:
    void chooseFolder(const QUrl &startFolder, const QString &message,
                      std::function<void(std::optional<QUrl>)> done);
    void customExportDirectory(std::function<void(std::optional<QString>)> done);
    void chooseCustomExportDirectory(std::function<void(std::optional<QString>)> done);
    QString uniquePath(const QString &folder, const SarnDocument &document,
                       const QString &extension) const;

    SarnPreferencesStore &m_preferences;
    CaptureRecordingController &m_capture;
    CaptureFolderPanels &m_panels;
    SessionNotices &m_notice;
    const EditorClock &m_clock;
    bool m_isChoosingFolder = false;
    // The document the session folder was asked for.
    std::optional<QUrl> m_sessionFolderDocumentURL;
};
