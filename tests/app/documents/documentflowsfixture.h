// A main window's document flows over a temporary folder, private settings, a manual clock, a
// host whose panels and alerts wait until the test answers them, and a window the test sets up.
#pragma once

#include "fakefileflowhost.h"
#include "recordednotices.h"
#include "support/eventloopwait.h"

#include <app/documents/documentflows.h>
#include <app/documents/documentflowswindow.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>
#include <files/recentfilerecording.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>
#include <support/sessiontestaccess.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace sarn::test {

// A small document: one slider control, an unknown key the editor knows nothing of.
inline QByteArray sampleDocumentText(const QString &title = QStringLiteral("Sample"))
{
    return QStringLiteral(R"({"title": "%1", "ratio": "16:9", "code": "<canvas></canvas>",
        "cfg": {"speed": {"value": 1, "type": "range", "min": 0, "max": 10}},
        "customerNote": {"keep": ["me", 1]}})")
        .arg(title)
        .toUtf8();
}

// The window around the flows: the primary one, outside a standalone package, unless the test
// says otherwise.
class FakeDocumentFlowsWindow : public DocumentFlowsWindow
{
public:
    const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration() const override
    {
        return configuration;
    }
    bool isPrimaryViewerWindow() const override { return isPrimary; }
    std::optional<QUrl> embeddedDocumentURL() const override { return embeddedDocument; }
    bool isSavingToMySarns() const override { return savingToMySarns; }

    std::optional<SarnStandaloneAppConfiguration> configuration;
    bool isPrimary = true;
    std::optional<QUrl> embeddedDocument;
    bool savingToMySarns = false;
};

class DocumentFlowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("SarnFlowsTests"));
        QCoreApplication::setApplicationName(QStringLiteral("documentflows"));
        QSettings().clear();
        ASSERT_TRUE(folder.isValid());
        // Loads and saves add to the desktop's recently-used list: a private one.
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        preferences =
            std::make_unique<SarnPreferencesStore>(folder.filePath(QStringLiteral("prefs.ini")));
        makeFlows();
    }
    void TearDown() override
    {
        flows.reset();
        QSettings().clear();
        qunsetenv("XDG_DATA_HOME");
    }

    // The flows of a window made as `window` now is.
    void makeFlows()
    {
        flows.reset();
        flows = std::make_unique<DocumentFileFlows>(state, host, notice, *preferences, window,
                                                    FileTagAccess::system(), clock);
    }

    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    QByteArray readFile(const QUrl &url)
    {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Loads a file into the editor and waits for the answer: whether it opened.
    bool loadDocument(const QUrl &url, const SarnDocumentSource &source,
                      const std::optional<QString> &titleOverride = std::nullopt)
    {
        std::optional<bool> opened;
        flows->loadDocument(url, source, titleOverride, [&](bool ok) { opened = ok; });
        EXPECT_TRUE(waitUntil([&] { return opened.has_value(); }, fileWorkTimeoutMs));
        return opened.value_or(false);
    }

    // Opens a file the way a load from disk does and checks that it worked.
    void openDocument(const QUrl &url)
    {
        ASSERT_TRUE(loadDocument(url, SarnDocumentSource::local()));
    }

    // Saves and waits for the answer: whether the document was written.
    bool saveDocument(bool saveAs)
    {
        std::optional<bool> saved;
        flows->saveDocument(saveAs, [&](bool ok) { saved = ok; });
        EXPECT_TRUE(waitUntil([&] { return saved.has_value(); }, fileWorkTimeoutMs));
        return saved.value_or(false);
    }

    // Waits until every read and save the flows (the fixture's unless given) started has
    // answered.
    bool waitForFileWork(const DocumentFileFlows *of = nullptr)
    {
        const DocumentFileFlows *waited = of ? of : flows.get();
        return waitUntil([waited] { return !waited->hasFileWorkRunning(); }, fileWorkTimeoutMs);
    }

    static constexpr int fileWorkTimeoutMs = 10000;

    void makeDirty()
    {
        sarn::test::writableRuntime(state).setControlValues(
            {{QStringLiteral("speed"), SarnControlValue::fromNumber(7)}});
        sarn::test::writableRuntime(state).setIsDocumentDirty(true);
    }

    QByteArray desktopRecentList() const
    {
        EXPECT_TRUE(sarn::finishRecentFileRecording());
        QFile list(dataHome.filePath(QStringLiteral("recently-used.xbel")));
        return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QTemporaryDir dataHome;
    ManualEditorClock clock;
    MainWindowState state{SarnSessionEnvironment::detached(clock)};
    FakeFileFlowHost host;
    FakeDocumentFlowsWindow window;
    SarnErrorNotice notice{clock};
    std::unique_ptr<SarnPreferencesStore> preferences;
    std::unique_ptr<DocumentFileFlows> flows;
};

} // namespace sarn::test
