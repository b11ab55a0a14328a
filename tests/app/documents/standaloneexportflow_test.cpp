// The standalone export sheet's "Use the canvas as the icon" over a fake picture source: one
// capture at a time, its progress on the button, the picture as the icon or the chosen one kept,
// and a picture taken for an earlier showing of the sheet dropped.
#include "documentflowsfixture.h"
#include "recordednotices.h"

#include <app/documents/canvasiconsource.h>
#include <app/documents/standaloneexportflow.h>
#include <app/documents/standaloneexportsheet.h>
#include <app/window/windowdialogs.h>

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace standaloneexportflow_test {

// Holds each request until the test answers it.
class RecordedCanvasIcon : public CanvasIconSource
{
public:
    void captureCanvasIcon(std::function<void(std::optional<QUrl>)> done) override
    {
        requests.append(std::move(done));
    }

    QList<std::function<void(std::optional<QUrl>)>> requests;
};

class StandaloneExportFlowTest : public sarn::test::DocumentFlowsTest
{
protected:
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        sarn::test::recordNotices(notice, notices);
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(QColor(20, 140, 220));
        ASSERT_TRUE(picture.save(folder.filePath(u"canvas.png"_s)));
        ASSERT_TRUE(picture.save(folder.filePath(u"chosen.png"_s)));
        openDocument(writeFile(u"Neon Grid.sarn"_s, sarn::test::sampleDocumentText()));
    }
    void TearDown() override
    {
        withIcon.reset();
        DocumentFlowsTest::TearDown();
    }
    QUrl picture(const QString &name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    WindowDialogs dialogs;
    RecordedCanvasIcon canvas;
    QStringList notices;
    std::unique_ptr<StandaloneExportFlow> withIcon =
        std::make_unique<StandaloneExportFlow>(state, dialogs, notice, &canvas);
};

TEST_F(StandaloneExportFlowTest, theCanvasButtonTakesOnePictureAtATimeAndItBecomesTheIcon)
{
    withIcon->presentStandaloneExportSheet();
    StandaloneExportSheet &sheet = *withIcon->sheet();
    ASSERT_TRUE(sheet.canUseCanvasAsIcon());
    sheet.setIconURL(picture(u"chosen.png"_s));

    // Pressed twice in quick succession: one capture, and the button off with its progress.
    sheet.useCanvasAsIcon();
    sheet.useCanvasAsIcon();
    ASSERT_EQ(canvas.requests.size(), 1);
    EXPECT_TRUE(sheet.isCapturingCanvasIcon());
    EXPECT_FALSE(sheet.canUseCanvasAsIcon());

    // A capture that yields nothing keeps the chosen picture.
    canvas.requests.takeFirst()(std::nullopt);
    EXPECT_FALSE(sheet.isCapturingCanvasIcon());
    EXPECT_TRUE(sheet.canUseCanvasAsIcon());
    EXPECT_EQ(sheet.draft().iconURL, picture(u"chosen.png"_s));

    // One that yields a picture replaces it, and the preview shows it.
    sheet.useCanvasAsIcon();
    ASSERT_EQ(canvas.requests.size(), 1);
    canvas.requests.takeFirst()(picture(u"canvas.png"_s));
    EXPECT_EQ(sheet.draft().iconURL, picture(u"canvas.png"_s));
    EXPECT_TRUE(sheet.iconPreview().startsWith(u"data:image/png;base64,"_s));

    // While an export runs the button is off too.
    sheet.setIsExporting(true);
    EXPECT_FALSE(sheet.canUseCanvasAsIcon());
    sheet.useCanvasAsIcon();
    EXPECT_TRUE(canvas.requests.isEmpty());
    sheet.setIsExporting(false);
    EXPECT_TRUE(sheet.canUseCanvasAsIcon());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(StandaloneExportFlowTest, aPictureTakenForAnEarlierShowingOfTheSheetIsDropped)
{
    withIcon->presentStandaloneExportSheet();
    StandaloneExportSheet &sheet = *withIcon->sheet();
    sheet.useCanvasAsIcon();
    ASSERT_EQ(canvas.requests.size(), 1);
    sheet.cancel();
    withIcon->presentStandaloneExportSheet();
    EXPECT_FALSE(sheet.isCapturingCanvasIcon());
    EXPECT_TRUE(sheet.canUseCanvasAsIcon());

    canvas.requests.takeFirst()(picture(u"canvas.png"_s));
    EXPECT_FALSE(sheet.draft().iconURL.has_value());
    EXPECT_TRUE(sheet.iconPreview().isEmpty());
}

TEST_F(StandaloneExportFlowTest, withoutAPictureOfTheCanvasTheButtonIsOffFromTheStart)
{
    StandaloneExportFlow flow(state, dialogs, notice);
    flow.presentStandaloneExportSheet();
    EXPECT_FALSE(flow.sheet()->canUseCanvasAsIcon());
    flow.sheet()->useCanvasAsIcon();
    EXPECT_FALSE(flow.sheet()->isCapturingCanvasIcon());
}

} // namespace standaloneexportflow_test
