// What a window gives its editor sessions, kept by a test: a manual clock, asset panels it records
// and answers when the test says, notices it records, and asset loads that read real files or wait
// until the test finishes them, in any order. For test programs that link the session library.
#pragma once

#include <editor/session/assetpanelhost.h>
#include <editor/session/sessionenvironment.h>
#include <editor/session/sessionnotices.h>
#include <runtime/editorclock.h>

#include <QPromise>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sarn::test {

class SessionHarness : public AssetPanelHost, public SessionNotices, public AssetFileReader
{
public:
    struct Panel
    {
        QUrl folder;
        QString message;
        QString prompt;
        QStringList nameFilters;
        bool allowsMultiple = false;
        std::function<void(QList<QUrl>)> done;
    };

    SarnSessionEnvironment environment()
    {
        return {.clock = clock, .assetPanels = *this, .notices = *this, .assetFiles = this};
    }

    void presentAssetOpenPanel(const QUrl &startDirectory, const QString &message,
                               const QString &prompt, const QStringList &nameFilters,
                               bool allowsMultiple, std::function<void(QList<QUrl>)> done) override
    {
        panels.push_back(
            {startDirectory, message, prompt, nameFilters, allowsMultiple, std::move(done)});
    }
    // The last panel's answer.
    void choose(const QList<QUrl> &urls)
    {
        ASSERT_FALSE(panels.empty());
        panels.back().done(urls);
    }

    void presentErrorNotice(const QString &message) override
    {
        errors.append(message);
        shownNotice = message;
    }
    void clearErrorNotice() override { shownNotice.reset(); }
    void presentSavedFile(const QString &message, const QString &) override
    {
        shownNotice = message;
    }
    bool isShown() const { return shownNotice.has_value(); }

    // Finishes a held load with its result.
    void finish(size_t index, const SarnAssetLoadResult &result)
    {
        promises.at(index)->addResult(result);
        promises.at(index)->finish();
    }

    ManualEditorClock clock;
    std::vector<Panel> panels;
    // Every failure presented, and the notice showing now.
    QStringList errors;
    std::optional<QString> shownNotice;
    // Loads wait for finish() instead of reading their files.
    bool holdsLoads = false;
    std::vector<SarnAssetLoadRequest> requests;
    std::vector<std::unique_ptr<QPromise<SarnAssetLoadResult>>> promises;

private:
    QFuture<SarnAssetLoadResult> startAssetLoad(const SarnAssetLoadRequest &request) override
    {
        requests.push_back(request);
        if (!holdsLoads)
            return sarn::loadAssetItems(request);
        promises.push_back(std::make_unique<QPromise<SarnAssetLoadResult>>());
        promises.back()->start();
        return promises.back()->future();
    }
};

} // namespace sarn::test
