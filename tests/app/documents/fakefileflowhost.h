// The window's panels and alerts for tests of the file flows: every request is recorded and
// waits until the test answers it.
#pragma once

#include <app/window/fileflowhost.h>

#include <QList>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace sarn::test {

// Each present call notes what was asked and parks the callback; nothing runs until the test calls
// the matching answer method. A test can therefore look at the state while a panel or question is
// still open. There is one slot per kind of request, so a second request of the same kind replaces
// the callback of an unanswered first.
class FakeFileFlowHost : public FileFlowHost, public AssetPanelHost
{
public:
    void presentOpenPanel(const QUrl &startDirectory, const QString &message,
                          std::function<void(std::optional<QUrl>)> done) override
    {
        openPanelStart = startDirectory;
        openPanelMessage = message;
        ++openPanelCount;
        pendingOpenPanel = std::move(done);
    }
    void presentSavePanel(const QUrl &startDirectory, const QString &suggestedFileName,
                          const QString &message, const QString &prompt,
                          std::function<void(std::optional<QUrl>)> done) override
    {
        savePanelStart = startDirectory;
        savePanelName = suggestedFileName;
        savePanelTexts = {message, prompt};
        ++savePanelCount;
        pendingSavePanel = std::move(done);
    }
    void presentFolderPanel(const QUrl &startDirectory, const QString &message,
                            const QString &prompt,
                            std::function<void(std::optional<QUrl>)> done) override
    {
        folderPanelStarts.append(startDirectory);
        folderPanelTexts.append({message, prompt});
        pendingFolderPanel = std::move(done);
    }
    void presentAlert(const Alert &alert,
                      std::function<void(int button, const QString &text)> done) override
    {
        alerts.append(alert);
        pendingAlert = std::move(done);
    }
    void presentAssetOpenPanel(const QUrl &, const QString &message, const QString &prompt,
                               const QStringList &nameFilters, bool allowsMultiple,
                               std::function<void(QList<QUrl>)> done) override
    {
        assetPanelTexts.append({message, prompt});
        assetPanelFilters = nameFilters;
        assetPanelAllowsMultiple = allowsMultiple;
        pendingAssetPanel = std::move(done);
    }

    // The button is the index into the alert's buttons, so with "Save anyway" and "Cancel" a 1
    // cancels.
    void answerAlert(int button, const QString &text = QString())
    {
        // Calling an empty std::function would throw; this reports the missing request as a test
        // failure and returns instead.
        ASSERT_TRUE(pendingAlert);
        // The slot is emptied before the callback runs. A callback that presents the next alert
        // can then fill the slot again without losing it, and answering the same request twice
        // fails the check above.
        std::exchange(pendingAlert, {})(button, text);
    }
    // A URL stands for the chosen file and nullopt for a cancelled panel; the save and folder
    // answers work the same way.
    void answerOpenPanel(const std::optional<QUrl> &url)
    {
        ASSERT_TRUE(pendingOpenPanel);
        std::exchange(pendingOpenPanel, {})(url);
    }
    void answerSavePanel(const std::optional<QUrl> &url)
    {
        ASSERT_TRUE(pendingSavePanel);
        std::exchange(pendingSavePanel, {})(url);
    }
    void answerFolderPanel(const std::optional<QUrl> &folder)
    {
        ASSERT_TRUE(pendingFolderPanel);
        std::exchange(pendingFolderPanel, {})(folder);
    }

    // Grows with each alert until the test clears it, while pendingAlert belongs to the newest one
    // only. Tests count the entries to see that no further question was asked.
    QList<Alert> alerts;
    std::function<void(int, const QString &)> pendingAlert;
    std::function<void(std::optional<QUrl>)> pendingOpenPanel;
    std::function<void(std::optional<QUrl>)> pendingSavePanel;
    std::function<void(std::optional<QUrl>)> pendingFolderPanel;
    // Holds the newest request only, as the save panel's fields do; the folder panels keep a list,
    // so a series of them can be checked in order.
    QUrl openPanelStart;
    QString openPanelMessage;
    QUrl savePanelStart;
    QString savePanelName;
    QStringList savePanelTexts; // message, prompt
    int openPanelCount = 0;
    int savePanelCount = 0;
    QList<QUrl> folderPanelStarts;
    QList<QStringList> folderPanelTexts; // message, prompt
    QList<QStringList> assetPanelTexts;  // message, prompt
    QStringList assetPanelFilters;
    bool assetPanelAllowsMultiple = false;
    // Has no answer method of its own, so a test calls it directly with the chosen files.
    std::function<void(QList<QUrl>)> pendingAssetPanel;
};

} // namespace sarn::test
