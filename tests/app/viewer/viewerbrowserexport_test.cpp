// The web export in a browser: each bundled sample exported as HTML through the window (advanced
// mode, so the overlays and post effects the canvas shows go with it), opened offline in
// Chromium's own window on this X server, shows what the editor's canvas shows. Both are scaled
// to 96 x 120 and compared by the mean difference per channel (below 4) and the worst of 6 x 6
// tiles (below 12); the poster's headline region is compared alone and must hold ink. Shots are
// saved as viewer-browserexport-*.png.
#include "support/chromiumwindow.h"
#include "support/heldstill.h"
#include "support/picturelikeness.h"
#include "viewertesting.h"
#include "viewerwebexporttesting.h"

#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>

namespace viewerbrowserexport_test {

using namespace Qt::Literals::StringLiterals;
using sarn::test::likenessOf;
using sarn::test::PictureLikeness;
using sarn::test::waitUntil;

// How much of a picture is ink: the share of its pixels darker than the poster's paper by far.
double inkShare(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    qint64 dark = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            dark += qGray(row[x]) < 90 ? 1 : 0;
    }
    return double(dark) / std::max<qint64>(1, qint64(rgb.width()) * rgb.height());
}

// The lower part of the poster, where its stacked headline stands.
QImage headlineRegion(const QImage &picture)
{
    return picture.copy(0, picture.height() * 11 / 20, picture.width(), picture.height() * 8 / 20);
}

// The measure of the window's other pictures, held to half its bounds: both pictures are of one
// still moment here, so a layer a few pixels out of place (an overlay 17 px too high on the
// poster made a tile of 19) counts.
bool alike(const PictureLikeness &likeness)
{
    return likeness.mean < 4 && likeness.worstTile < 12;
}

class ViewerBrowserExport : public viewerwebexport_test::ViewerWebExport
{
protected:
    void saveShot(const QString &name, const QImage &shot) const
    {
        shot.save(QDir::current().filePath(u"viewer-browserexport-"_s + name + u".png"_s));
    }
};

// A copy of the sample in the folder with the values as its own (so the tool starts with them on
// every load), its random numbers seeded and, when asked, its clock stopped; its path, empty when
// the sample could not be read.
QString stillCopy(const QString &name, const QJsonObject &values, bool stopsClock,
                  const QString &folder)
{
    QFile sample(sarn::test::sourcePath(u"resources/samples/"_s + name + u".sarn"_s));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QString> text =
        sarn::test::heldStillText(sample.readAll(), values, stopsClock);
    const QString path = QDir(folder).filePath(name + u".sarn"_s);
    QFile copy(path);
    if (!text || !copy.open(QIODevice::WriteOnly) || copy.write(text->toUtf8()) < 0)
        return {};
    return path;
}

TEST_F(ViewerBrowserExport, eachSampleOpenedInChromiumShowsWhatTheCanvasShows)
{
    // Each tool is held still from its first frame, so that the browser's picture and the
    // canvas's are of one moment whenever they are taken: the garden without wind and grown at
    // once (it grows the same plants from its seed word each time; its pollen is too fine to
    // count at 96 x 120), the flow at speed zero, the poster's letters without their wave and its
    // clock stopped (its rings turn and its sun drifts with the time since the page loaded). The
    // poster places its sun at random on each load: the copies draw their random numbers from one
    // seed.
    const struct
    {
        QString name;
        QJsonObject still;
        bool stopsClock = false;
        bool headline = false;
    } samples[] = {
        {u"canvas-garden"_s, {{u"wind"_s, false}, {u"growth"_s, 3}}},
        {u"shader-flow"_s, {{u"speed"_s, 0}}},
        {u"type-poster"_s, {{u"wave"_s, false}}, true, true},
    };
    QTemporaryDir folder;
    std::unique_ptr<sarn::test::ChromiumWindow> browser;
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.name.toStdString());
        const QString copy = stillCopy(sample.name, sample.still, sample.stopsClock, folder.path());
        ASSERT_FALSE(copy.isEmpty());
        openDroppingEdits(QUrl::fromLocalFile(copy));
        // The page measures its canvas after the load. A tool that sized its canvas while its
        // frame was still being laid out is measured at a few pixels until it lays out again
        // (a loaded machine showed 2 x 2): the size is taken once it has the canvas's shape.
        const auto &canvasRecord = m_content->state().session().canvas();
        QSize size;
        QSize shown;
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!canvasRecord.measuredRenderSize)
                    return false;
                size = QSize(int(canvasRecord.measuredRenderSize->width),
                             int(canvasRecord.measuredRenderSize->height));
                shown = canvasPicture().size();
                return size.width() >= 64 && size.height() >= 64 && !shown.isEmpty() &&
                       std::abs(double(size.width()) / size.height() -
                                double(shown.width()) / shown.height()) < 0.02;
            },
            30000))
            << "the page measured " << size.width() << " x " << size.height()
            << " for a canvas shown at " << shown.width() << " x " << shown.height();
        const sarn::test::PictureWait still =
            sarn::test::waitForSteadyPicture([&] { return canvasPicture(size / 2); }, 30000);
        ASSERT_TRUE(still) << "the canvas never held still";

        const QString path = folder.filePath(sample.name + u"-export"_s);
        exportThroughTheWindow(u"Export HTML..."_s, path, true);
        ASSERT_TRUE(closeCompletionAlert()) << m_content->errorNotice()->message().toStdString();
        const QUrl page = QUrl::fromLocalFile(path + u".html"_s);

        // One browser for every sample, its page's viewport at the canvas's render size.
        if (!browser)
            browser = std::make_unique<sarn::test::ChromiumWindow>(size);
        ASSERT_TRUE(browser->isReady()) << browser->log().toStdString();
        ASSERT_TRUE(browser->setViewport(size));
        ASSERT_TRUE(browser->open(page)) << browser->log().toStdString();

        // The canvas again beside each picture of the browser until the two are alike: a page
        // still drawing its first frames is not, and a loaded machine may hand either its last
        // frame late. No wait for the page to hold still first: a screenshot takes a second or
        // two, and that wait took several for what this one checks anyway.
        PictureLikeness likeness;
        QImage canvas;
        const sarn::test::PictureWait matched =
            sarn::test::waitForPicture([&] { return browser->picture(0.5); },
                                       [&](const QImage &browsed) {
                                           canvas = canvasPicture(size / 2);
                                           likeness = likenessOf(browsed, canvas);
                                           return alike(likeness);
                                       },
                                       90000);
        // The figures beside the shots, for a look at how close it came.
        std::cout << sample.name.toStdString() << ": " << likeness.text() << std::endl;
        saveShot(sample.name, matched.picture);
        saveShot(sample.name + u"-canvas"_s, canvas);
        EXPECT_EQ(matched.picture.size(), size / 2);
        EXPECT_TRUE(alike(likeness)) << likeness.text();
        if (sample.headline) {
            const QImage browsed = headlineRegion(matched.picture);
            const QImage drawn = headlineRegion(canvas);
            const PictureLikeness region = likenessOf(browsed, drawn, {96, 48}, {6, 3});
            std::cout << "  headline: " << region.text() << ", ink " << inkShare(drawn) << " / "
                      << inkShare(browsed) << std::endl;
            EXPECT_TRUE(alike(region)) << "the headline: " << region.text();
            EXPECT_GT(inkShare(drawn), 0.05) << "the canvas shows no headline";
            EXPECT_GT(inkShare(browsed), 0.05) << "the page shows no headline";
        }
        // The compared page animates without end: an empty one keeps the browser from drawing
        // it while the window opens and exports the next sample.
        EXPECT_TRUE(browser->open(QUrl(u"about:blank"_s))) << browser->log().toStdString();
    }
}

} // namespace viewerbrowserexport_test
