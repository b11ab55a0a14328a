// What the document file flows ask of the window they run in: the panels and alerts the user
// answers. The desktop's panels are not modal here, so every question answers through its
// callback, later, on the GUI thread; a flow continues only from there.
#pragma once

#include <editor/session/assetpanelhost.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class FileFlowHost
{
public:
    virtual ~FileFlowHost() = default;

    // A panel choosing one existing .sarn file, titled by `message`; nothing when cancelled.
    virtual void presentOpenPanel(const QUrl &startDirectory, const QString &message,
                                  std::function<void(std::optional<QUrl>)> done) = 0;
    // A panel choosing where to save a .sarn file, proposing `suggestedFileName` in the start
    // folder, titled by `message`, its confirm button titled `prompt`; nothing when cancelled.
    virtual void presentSavePanel(const QUrl &startDirectory, const QString &suggestedFileName,
                                  const QString &message, const QString &prompt,
                                  std::function<void(std::optional<QUrl>)> done) = 0;
    // A panel choosing a folder, titled by `message`, its confirm button titled `prompt`;
    // nothing when cancelled.
    virtual void presentFolderPanel(const QUrl &startDirectory, const QString &message,
                                    const QString &prompt,
                                    std::function<void(std::optional<QUrl>)> done) = 0;
    // A question with buttons, the first the default; answers the index of the chosen button,
    // or -1 when it went unanswered (another question took its place).
    // isWarning: the warning style. textField: an editable text shown with the question (its
    // final text is handed back); none: no text field.
    struct Alert
    {
        QString messageText;
        QString informativeText;
        QStringList buttons;
        bool isWarning = false;
        std::optional<QString> textField;
        // The first button loses something for good (a deletion): the last one (Cancel) is the
        // default then.
        bool isDestructive = false;
    };
    virtual void presentAlert(const Alert &alert,
                              std::function<void(int button, const QString &text)> done) = 0;
};
