// The open document and the cloud library: Save to My Sarns (the current text with the editor's
// state, the cover of the canvas picture, the upload through the web API client, then the open
// document becomes the saved item) and its public link (a save first when the document is not a
// clean library item, then the link on the clipboard). The save pill's phases and the busy flag
// have this one writer. A cloud save never writes the local file; the service's commit is its
// last request, so a save cut short leaves the stored item as it was.
#pragma once

#include <app/window/accountsaveprogress.h>
#include <service/desktoplibraryrecords.h>
#include <service/desktopresult.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class CloudLocalCopy;
class CloudPreviewSource;
class EditorClock;
class FileFlowHost;
class MainWindowSettingsSource;
class MainWindowState;
class SarnErrorNotice;
class WindowAccount;

// Why a cloud flow stopped: the web API's error, or the flow's own sentence.
struct CloudFlowFailure
{
    std::optional<SarnDesktopAccountError> accountError;
    QString message;
};

// What a save stored: the item, and why its preview video was left out (empty when it went up
// with the document).
struct CloudSavedItem
{
    SarnDesktopLibraryItem item;
    QString videoLeftOut;
};

// What a save uploads: the whole document, or a copy without its embedded assets.
enum class CloudSaveContent { Whole, WithoutAssets };

class CloudDocumentFlows : public QObject
{
    Q_OBJECT

public:
    // The pause between the cover and the upload, so that "Preview Done" is seen.
    static constexpr std::chrono::milliseconds previewDonePause{180};

    using ItemDone =
        std::function<void(std::optional<CloudSavedItem>, std::optional<CloudFlowFailure>)>;

    // All of them must outlive the flows.
    CloudDocumentFlows(MainWindowState &state, const MainWindowSettingsSource &settings,
                       WindowAccount &account, AccountSaveProgress &progress,
                       SarnErrorNotice &notice, FileFlowHost &host, CloudPreviewSource &previews,
                       CloudLocalCopy &localCopy, EditorClock &clock, QObject *parent = nullptr);

    bool isSavingMySarn() const { return m_progress.isSavingMySarn(); }

    // The Save to My Sarns command, and Save of a library item; done learns whether it saved.
    // Nothing is started while a save or link is under way.
    void saveToMySarns(std::function<void(bool saved)> done = {});
    // The Share menu's Share Public Link.
    void sharePublicLink();

Q_SIGNALS:
    // An item the service stored: the library list shows it at once.
    void librarySaved(const SarnDesktopLibraryItem &item);
    // A public link was put on the clipboard.
    void linkCopied(const QString &link);

private:
    // The save itself: the document and its editor state taken, token (given, else asked for),
    // cover and preview video, then the text written of what was taken, upload, the open
    // document made the saved item.
    void saveCurrentDocument(std::optional<QString> token, AccountSaveProgressPhase uploadPhase,
                             CloudSaveContent content, ItemDone done);
    // A document over the limit because of its embedded assets: the user may save a cloud copy
    // without them, or the whole document to a local file.
    bool offersSaveWithoutAssets(const CloudFlowFailure &failure) const;
    void presentTooLargeAlert(std::function<void(bool saved)> completion);
    // videoLeftOut: why the save before it went without a preview video, if it did.
    void createLink(const QString &token, const QString &itemID, const QString &videoLeftOut = {});
    // A save (and a link) that ended well: the notice cleared, or, when the preview video was
    // left out, saying so.
    void sayStored(const QString &videoLeftOut);
    void fail(const CloudFlowFailure &failure);
    void setPhase(std::optional<AccountSaveProgressPhase> phase);

    MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    WindowAccount &m_account;
    AccountSaveProgress &m_progress;
    SarnErrorNotice &m_notice;
    FileFlowHost &m_host;
    CloudPreviewSource &m_previews;
    CloudLocalCopy &m_localCopy;
    EditorClock &m_clock;
};
