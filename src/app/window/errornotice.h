// The notice over the main window: the latest message in its friendly form, with the name of the
// file it concerns. An error stays until the user dismisses it or a newer notice replaces it, so
// a failure is never missed for looking away; a notice that reports no failure (a recovery that
// worked) is transient and goes after 4.5 s unless a newer one replaces it (and restarts the
// time) or it is cleared. Whoever meets an error the user should see reports it here.
#pragma once

#include <editor/session/sessionnotices.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

struct SarnDocument;
class QUrl;

class SarnErrorNotice : public QObject, public SessionNotices
{
    Q_OBJECT
    // Empty while no notice shows.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // An error's few words over its message: what kind of failure it is ("Not JSON"), or
    // "Something went wrong" when nothing more is known; empty for a notice that is no error.
    Q_PROPERTY(QString title READ title NOTIFY messageChanged)
    // The file the notice is about; empty when it concerns none.
    Q_PROPERTY(QString fileName READ fileName NOTIFY messageChanged)
    // An error waits for the user; a transient notice goes by itself.
    Q_PROPERTY(bool isError READ isError NOTIFY messageChanged)
    // The notice's button ("Show in Folder" for a file written), empty when it has none.
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY messageChanged)

public:
    static constexpr std::chrono::milliseconds lifetime{4500};

    explicit SarnErrorNotice(EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);
    ~SarnErrorNotice() override;

    const QString &message() const { return m_message; }
    const QString &title() const { return m_title; }
    const QString &fileName() const { return m_fileName; }
    bool isError() const { return m_isError; }
    QString actionTitle() const;
    // The file a notice of a file written shows in its folder; empty otherwise.
    const QString &savedFilePath() const { return m_savedFilePath; }
    bool isShown() const { return !m_message.isEmpty(); }
    // Whether it goes by itself.
    bool isTransient() const { return m_isTransient; }

    // An error about a file; without one, about the open document's file.
    void presentErrorNotice(const QString &message, const QString &fileName);
    void presentErrorNotice(const QString &message) override;
    void presentError(const std::exception &error, const QString &fileName = {});
    // A notice that reports no failure.
    void presentTransientNotice(const QString &message, const QString &fileName = {});
    // A transient notice naming the file, whose button shows it in the desktop's file manager.
    void presentSavedFile(const QString &message, const QString &path) override;
    // The notice's button: shows the file written in its folder.
    Q_INVOKABLE void performAction();
    // A transient notice stays while the pointer is over it, and goes its full time after.
    Q_INVOKABLE void setIsHovered(bool hovered);
    // Hides the notice now: a later success made it stale, or the user dismissed it.
    Q_INVOKABLE void clearErrorNotice() override;

    // The file notices name when their caller names none: the window's open document's.
    void setDocumentFileName(const QString &fileName);

Q_SIGNALS:
    void messageChanged();
    // Every notice shown, a repeat of the one showing included.
    void presented(const QString &message);

private:
    void present(const QString &message, const QString &fileName, const QString &title,
                 const QString &savedFilePath = {});
    void scheduleDismissal();
    void cancelDismissal();

    EditorClock &m_clock;
    QString m_message;
    QString m_title;
    QString m_fileName;
    bool m_isError = false;
    QString m_savedFilePath;
    bool m_isHovered = false;
    bool m_isTransient = false;
    QString m_documentFileName;
    std::optional<EditorClock::Token> m_dismissal;
};

namespace sarn {

// The name a notice gives a file: its last path component, a folder's too when its address ends
// in "/".
QString noticeFileName(const QUrl &url);
// A local document by its file's name; a gallery or cloud one by the name it was opened under.
QString noticeFileName(const SarnDocument &document);

} // namespace sarn
