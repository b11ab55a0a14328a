// The window's panels and alerts. The file flows and the asset operations ask for one and go on
// from its answer; the window's QML shows each request and answers it once. What a panel shows
// (its title, confirm button, start folder, the file it proposes, its filters) is decided here,
// so the view only draws it. A save panel's answer gets the panel's extension when it has none,
// and a file that exists there is replaced only after the user says so ("Cancel" goes back to
// the panel). One panel and one alert at a time: a new request answers the one still open as
// cancelled, so no flow waits for an answer that never comes.
//
// Tests answer panels and alerts the way the view does: wait for filePanelRequested or
// alertRequested (or read pendingFilePanel(), pendingAlert()), then call finishFilePanel(id,
// {file URL}) or finishSavePanel(id, folder, name), and finishAlert(id, button, text); the view
// closes what was answered without it.
#pragma once

#include "fileflowhost.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// One file or folder panel as the view shows it.
struct FilePanelRequest
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(bool choosesFolder MEMBER choosesFolder)
    Q_PROPERTY(bool savesFile MEMBER savesFile)
    Q_PROPERTY(bool allowsMultiple MEMBER allowsMultiple)
    Q_PROPERTY(QString title MEMBER title)
    // Empty: the panel's own.
    Q_PROPERTY(QString acceptLabel MEMBER acceptLabel)
    Q_PROPERTY(QUrl folder MEMBER folder)
    // The file a save panel proposes, and its name alone; empty for the other panels.
    Q_PROPERTY(QUrl selectedFile MEMBER selectedFile)
    Q_PROPERTY(QString fileName MEMBER fileName)
    // "Sarn tools (*.sarn)"-style filters, and the patterns in them ("*.sarn").
    Q_PROPERTY(QStringList nameFilters MEMBER nameFilters)
    Q_PROPERTY(QStringList nameGlobs MEMBER nameGlobs)
    Q_PROPERTY(QString defaultSuffix MEMBER defaultSuffix)

public:
    int id = 0;
    bool choosesFolder = false;
    bool savesFile = false;
    bool allowsMultiple = false;
    QString title;
    QString acceptLabel;
    QUrl folder;
    QUrl selectedFile;
    QString fileName;
    QStringList nameFilters;
    QStringList nameGlobs;
    QString defaultSuffix;

    bool operator==(const FilePanelRequest &) const = default;
};

// One alert as the view shows it: the buttons in order, the first the default, but for a
// destructive question, whose default is its last (Cancel).
struct AlertRequest
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString messageText MEMBER messageText)
    Q_PROPERTY(QString informativeText MEMBER informativeText)
    Q_PROPERTY(QStringList buttons MEMBER buttons)
    Q_PROPERTY(bool isWarning MEMBER isWarning)
    Q_PROPERTY(bool isDestructive MEMBER isDestructive)
    Q_PROPERTY(bool hasTextField MEMBER hasTextField)
    Q_PROPERTY(QString text MEMBER text)

public:
    int id = 0;
    QString messageText;
    QString informativeText;
    QStringList buttons;
    bool isWarning = false;
    bool isDestructive = false;
    bool hasTextField = false;
    QString text;

    bool operator==(const AlertRequest &) const = default;
};

class WindowDialogs : public QObject, public FileFlowHost, public AssetPanelHost
{
    Q_OBJECT

public:
    explicit WindowDialogs(QObject *parent = nullptr);
    ~WindowDialogs() override;

    void presentOpenPanel(const QUrl &startDirectory, const QString &message,
                          std::function<void(std::optional<QUrl>)> done) override;
    void presentSavePanel(const QUrl &startDirectory, const QString &suggestedFileName,
                          const QString &message, const QString &prompt,
                          std::function<void(std::optional<QUrl>)> done) override;
    void presentFolderPanel(const QUrl &startDirectory, const QString &message,
                            const QString &prompt,
                            std::function<void(std::optional<QUrl>)> done) override;
    // A save panel for a file of another kind than .sarn: its filters and the extension a name
    // without one gets.
    void presentTypedSavePanel(const QUrl &startDirectory, const QString &suggestedFileName,
                               const QString &message, const QString &prompt,
                               const QStringList &nameFilters, const QString &defaultSuffix,
                               std::function<void(std::optional<QUrl>)> done);
    void presentAlert(const Alert &alert,
                      std::function<void(int button, const QString &text)> done) override;
    void presentAssetOpenPanel(const QUrl &startDirectory, const QString &message,
                               const QString &prompt, const QStringList &nameFilters,
                               bool allowsMultiple, std::function<void(QList<QUrl>)> done) override;

    // A panel's answer: the chosen files or folder, none when it was cancelled. A path handed
    // back without a scheme counts as the local file it names.
    Q_INVOKABLE void finishFilePanel(int requestID, const QList<QUrl> &urls);
    // A save panel's answer as typed: the name (or a path, absolute or from the folder) in the
    // folder shown.
    Q_INVOKABLE void finishSavePanel(int requestID, const QUrl &folder, const QString &name);
    // The question asked before a save replaces the file; buttons "Replace", "Cancel".
    static FileFlowHost::Alert replaceFileAlert(const QUrl &file);
    // An alert's answer: the index of the chosen button (-1: none) and the text field's text.
    Q_INVOKABLE void finishAlert(int requestID, int button, const QString &text);

    // The request still waiting for its answer, if any (for the view and for tests).
    const std::optional<FilePanelRequest> &pendingFilePanel() const { return m_panel; }
    const std::optional<AlertRequest> &pendingAlert() const { return m_alert; }

Q_SIGNALS:
    void filePanelRequested(const FilePanelRequest &request);
    void alertRequested(const AlertRequest &request);
    // The request was answered or superseded: the view closes it if it still shows it.
    void filePanelFinished(int requestID);
    void alertFinished(int requestID);

private:
    void showPanel(FilePanelRequest request, std::function<void(QList<QUrl>)> done);
    // Hands a save panel's choice on, after the question when it would replace a file.
    void finishSave(const FilePanelRequest &request, QUrl chosen,
                    std::function<void(QList<QUrl>)> done);

    int m_nextID = 1;
    std::optional<FilePanelRequest> m_panel;
    std::function<void(QList<QUrl>)> m_panelDone;
    std::optional<AlertRequest> m_alert;
    std::function<void(int, const QString &)> m_alertDone;
};
