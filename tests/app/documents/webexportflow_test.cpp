// The window's web export road over a fake renderer: the sheet, the save panel with the proposed
// name, the request the page gets, the answer matched by id, the file written, the completion
// alert, and the notices of every failure (each leaving the sheet open for another try).
#include "documentflowsfixture.h"
#include "recordednotices.h"
#include "support/eventloopwait.h"

#include <app/documents/webexportflow.h>
#include <app/documents/webexportsheet.h>
#include <app/window/windowdialogs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace webexportflow_test {

using sarn::test::waitUntil;

// Stands in for the page that builds the export. It keeps the requests and never answers by
// itself; a test plays the page by passing an answer to handleAnswer, and so decides when and with
// which ID it arrives.
class FakeWebExportPort : public WebExportPort
{
public:
    void requestWebExport(const QUuid &id, const QByteArray &documentJson,
                          const QJsonObject &options) override
    {
        requests.append({id, documentJson, options});
    }
    void cancelWebExport(const QUuid &id) override { cancelled.append(id); }

    struct Request
    {
        QUuid id;
        QByteArray documentJson;
        QJsonObject options;
    };
    QList<Request> requests;
    QList<QUuid> cancelled;
};

// An answer in the form the page sends it, with the ID as text without braces. The file name in it
// differs from those the tests save under, so a flow that used it would write to the wrong place.
QJsonObject answer(const QUuid &id, const QString &content, const QString &error = {})
{
    return {{u"requestID"_s, id.toString(QUuid::WithoutBraces)},
            {u"content"_s, content},
            {u"fileName"_s, u"ignored.html"_s},
            {u"mime"_s, u"text/html"_s},
            {u"error"_s, error}};
}

class WebExportFlowTest : public sarn::test::DocumentFlowsTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it prepares the state and notice that the flow is then built on.
        DocumentFlowsTest::SetUp();
        sarn::test::recordNotices(notice, notices);
        webExport = std::make_unique<WebExportFlow>(state, dialogs, notice);
        webExport->setPort(&port);
    }
    void TearDown() override
    {
        // Destroyed ahead of the base's teardown, while the state and notice it was given are
        // still there.
        webExport.reset();
        DocumentFlowsTest::TearDown();
    }

    // Opens the sample, the sheet and the save panel, and answers the panel with the name.
    void exportAs(SarnWebExportFormat format, const QString &name)
    {
        // The title comes from the file's name; its colon cannot be part of the proposed name.
        openDocument(writeFile(u"Orbit: Study.sarn"_s, sarn::test::sampleDocumentText()));
        webExport->presentWebExportSheet(format);
        ASSERT_TRUE(webExport->sheet()->isPresented());
        webExport->sheet()->exportFile();
        // An assertion that fails in this helper returns from the helper alone. The calling test
        // goes on, so it cannot take a recorded request for granted.
        const auto &panel = dialogs.pendingFilePanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->title, u"Choose where to save the web export."_s);
        EXPECT_EQ(panel->acceptLabel, u"Export"_s);
        EXPECT_EQ(panel->fileName, sarn::webExportFileName(format, u"Orbit: Study"_s));
        dialogs.finishSavePanel(panel->id, QUrl::fromLocalFile(folder.path()), name);
        // The request does not follow the panel's answer at once, so the event loop has to run
        // until it arrives.
        ASSERT_TRUE(waitUntil([this] { return !port.requests.isEmpty(); }, 10000));
        EXPECT_TRUE(webExport->sheet()->isExporting());
    }

    WindowDialogs dialogs;
    FakeWebExportPort port;
    QStringList notices;
    std::unique_ptr<WebExportFlow> webExport;
};

// Asking for the sheet is refused up front, before a format or a name can be chosen.
TEST_F(WebExportFlowTest, withoutADocumentTheSheetStaysClosedWithANotice)
{
    webExport->presentWebExportSheet(SarnWebExportFormat::Html);
    EXPECT_FALSE(webExport->sheet()->isPresented());
    EXPECT_EQ(notices, QStringList{u"Open a .sarn before exporting for web."_s});
}

TEST_F(WebExportFlowTest, theMatchingAnswerIsWrittenUnderTheFormatsExtensionAndEndsInTheAlert)
{
    // The name typed ends in .html although the format is React, which is written as .jsx: the
    // extension must be replaced, giving page.jsx and not page.html.jsx.
    exportAs(SarnWebExportFormat::React, u"page.html"_s);
    const FakeWebExportPort::Request request = port.requests.constFirst();
    // Nothing was changed in the sheet, so these are the mode and layout it proposes for React by
    // itself.
    EXPECT_EQ(request.options, sarn::webExportOptions(SarnWebExportDraft(
                                   SarnWebExportFormat::React, SarnWebExportMode::Basic,
                                   SarnWebExportLayout::Locked)));
    EXPECT_TRUE(request.documentJson.contains("\"Sample\""));

    // Another request's answer changes nothing.
    webExport->handleAnswer(answer(QUuid::createUuid(), u"stray"_s));
    // Still running, so the stray answer neither ended the export nor took the place of the
    // awaited one.
    EXPECT_TRUE(webExport->isWebExporting());

    // Set up before the answer is given, so the signal cannot be missed.
    QSignalSpy written(webExport.get(), &WebExportFlow::webExportWritten);
    webExport->handleAnswer(answer(request.id, u"export default function SarnTool() {}"_s));
    // The file is written on a worker; a second answer meanwhile changes nothing.
    webExport->handleAnswer(answer(request.id, u"late"_s));
    const QString output = folder.filePath(u"page.jsx"_s);
    ASSERT_TRUE(waitUntil([&] { return written.count() > 0; }, 10000));
    // The late answer would have given a second signal or put its own text in the file, which the
    // next check reads.
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(readFile(QUrl::fromLocalFile(output)), "export default function SarnTool() {}");
    EXPECT_FALSE(QFile::exists(folder.filePath(u"page.html"_s)));
    EXPECT_FALSE(webExport->sheet()->isPresented());
    const auto &alert = dialogs.pendingAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageText, u"Web export created"_s);
    EXPECT_EQ(alert->informativeText, u"page.jsx was saved for web."_s);
    EXPECT_EQ(alert->buttons, (QStringList{u"Show in Folder"_s, u"OK"_s}));
    // The export ends with its alert.
    EXPECT_TRUE(webExport->isWebExporting());
    // Button 1 is OK; button 0 would ask for the folder to be shown. Either way it is the answer
    // to this alert that ends the export.
    dialogs.finishAlert(alert->id, 1, {});
    EXPECT_FALSE(webExport->isWebExporting());
    EXPECT_FALSE(webExport->sheet()->isExporting());
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'\n').toStdString();
}

// Calls exportWeb directly, past the sheet, so the flow itself has to refuse. The one request
// counted is the first export's.
TEST_F(WebExportFlowTest, aSecondExportWhileOneRunsAsksNothing)
{
    exportAs(SarnWebExportFormat::Html, u"page"_s);
    webExport->exportWeb(SarnWebExportDraft(SarnWebExportFormat::Html, false));
    EXPECT_FALSE(dialogs.pendingFilePanel());
    EXPECT_EQ(port.requests.size(), 1);
}

// One answer from the page and the notice expected for it. An error outranks content, and empty
// content without an error is a failure too.
struct FailureCase
{
    const char *name;
    QString content;
    QString error;
    QString notice;
};

TEST_F(WebExportFlowTest, aFailedAnswerEndsTheExportWithItsNoticeAndKeepsTheSheetOpen)
{
    const FailureCase cases[] = {
        {"the page's error, even with content", u"<html>"_s, u"The tool broke."_s,
         u"The tool broke."_s},
        {"no content", QString(), QString(), u"The web export did not return a file."_s},
    };
    for (const FailureCase &row : cases) {
        SCOPED_TRACE(row.name);
        notices.clear();
        // exportAs waits for the list to be non-empty. A request left from the round before would
        // end that wait at once, and its old ID would be answered.
        port.requests.clear();
        exportAs(SarnWebExportFormat::Html, u"page.html"_s);
        webExport->handleAnswer(answer(port.requests.constFirst().id, row.content, row.error));
        EXPECT_EQ(notices, QStringList{row.notice});
        EXPECT_FALSE(webExport->isWebExporting());
        EXPECT_TRUE(webExport->sheet()->isPresented());
        EXPECT_FALSE(webExport->sheet()->isExporting());
        EXPECT_FALSE(QFile::exists(folder.filePath(u"page.html"_s)));
        // The failure leaves the sheet open, so it is closed here for the next round to present it
        // afresh.
        webExport->sheet()->cancel();
        EXPECT_FALSE(webExport->sheet()->isPresented());
    }
}

TEST_F(WebExportFlowTest, aFileThatCannotBeWrittenEndsTheExportWithItsNotice)
{
    // A folder made where the file goes while the page builds it: the atomic write cannot
    // replace it.
    exportAs(SarnWebExportFormat::Html, u"page.html"_s);
    // Guards constFirst below in case exportAs stopped early.
    ASSERT_FALSE(port.requests.isEmpty());
    // Made only after the panel was answered: the name was free when it was chosen, so no question
    // about replacing comes up and the failure falls in the write itself.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"page.html"_s));
    QSignalSpy written(webExport.get(), &WebExportFlow::webExportWritten);
    webExport->handleAnswer(answer(port.requests.constFirst().id, u"<html>"_s));
    // The write runs on a worker, so its failure arrives through the event loop and not within
    // handleAnswer.
    ASSERT_TRUE(waitUntil([this] { return !notices.isEmpty(); }, 10000));
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(written.count(), 0);
    EXPECT_FALSE(webExport->isWebExporting());
    EXPECT_TRUE(webExport->sheet()->isPresented());
    EXPECT_FALSE(webExport->sheet()->isExporting());
    EXPECT_FALSE(dialogs.pendingAlert());
    // The folder in the way is left as it was, neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(folder.filePath(u"page.html"_s)).isDir());
}

TEST_F(WebExportFlowTest, aNameTheExtensionTurnsIntoAnExistingFileIsAskedAboutAgain)
{
    writeFile(u"page.html"_s, "someone's page");
    openDocument(writeFile(u"sample.sarn"_s, sarn::test::sampleDocumentText()));
    webExport->presentWebExportSheet(SarnWebExportFormat::Html);
    webExport->sheet()->exportFile();
    const auto &panel = dialogs.pendingFilePanel();
    ASSERT_TRUE(panel);
    // page.txt does not exist, so the panel has nothing to ask about. The clash appears once the
    // extension turns the name into page.html.
    dialogs.finishSavePanel(panel->id, QUrl::fromLocalFile(folder.path()), u"page.txt"_s);
    const auto &alert = dialogs.pendingAlert();
    ASSERT_TRUE(alert);
    // The name may stand in either text of the alert; the test asks only that the user is told
    // which file is meant.
    EXPECT_TRUE(alert->informativeText.contains(u"page.html"_s) ||
                alert->messageText.contains(u"page.html"_s));
    dialogs.finishAlert(alert->id, 1, {});
    EXPECT_FALSE(webExport->isWebExporting());
    // The question comes before the page is given any work, so declining leaves no request behind.
    EXPECT_TRUE(port.requests.isEmpty());
    EXPECT_EQ(readFile(QUrl::fromLocalFile(folder.filePath(u"page.html"_s))), "someone's page");
}

} // namespace webexportflow_test
