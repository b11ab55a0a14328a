// Captures end to end: the coordinator asks the viewer page for a picture of each bundled
// sample, the tool's frame draws its layer, the page composes it, and the PNG that comes back
// has the render size and shows the tool.
#include "rendererwindowtest.h"
#include "support/eventloopwait.h"
#include "support/picturewait.h"

#include <document/overlaymessages.h>
#include <document/sarndocument.h>
#include <runtime/rendererview/rendererview.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The bundled samples' names, without ".sarn".
QStringList bundledSamples()
{
    const QDir samples(sarn::test::rendererSourcePath(u"resources/samples"_s));
    QStringList names;
    for (const QFileInfo &file : samples.entryInfoList({u"*.sarn"_s}, QDir::Files, QDir::Name))
        names << file.completeBaseName();
    return names;
}

// The picture of a strict PNG data URL, or a null image.
QImage decodeStrictPNG(const QString &dataURL)
{
    static const QRegularExpression strict(u"^data:image/png;base64,([A-Za-z0-9+/]+={0,2})$"_s);
    const QRegularExpressionMatch match = strict.match(dataURL);
    if (!match.hasMatch())
        return {};
    return QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
}

class CaptureEndToEnd : public sarn::test::RendererWindowTest
{
protected:
    void open(const QByteArray &payload)
    {
        const QUuid loadID = QUuid::createUuid();
        m_view->showDocument(payload, loadID);
        ASSERT_TRUE(sarn::test::waitUntil([&] { return hasRendered(loadID); }, 60000))
            << "no document-rendered for the load";
        // The tool has drawn once the window shows it.
        const sarn::test::ToolPicture shown = sarn::test::waitForToolPicture(
            [this] { return m_window.grabWindow(); }, 15000,
            [](const sarn::test::ToolPicture &picture) {
                return picture.palette.distinct >= 40 && picture.palette.commonestShare < 0.7;
            });
        ASSERT_TRUE(shown) << shown.why();
    }

    // The answer to one request, after waiting for it.
    std::optional<SarnCaptureEvent> capture(const std::optional<SarnRenderSize> &size)
    {
        const SarnCaptureRequest request(SarnCaptureRequest::Kind::Still, size);
        m_view->coordinator().requestCapture(
            request, &m_view->coordinator(),
            [this](const SarnCaptureEvent &event) { m_captures.push_back(event); });
        const auto answered = [&] {
            return std::find_if(
                m_captures.begin(), m_captures.end(),
                [&](const SarnCaptureEvent &event) { return event.id == request.id; });
        };
        if (!sarn::test::waitUntil([&] { return answered() != m_captures.end(); }, 15000))
            return std::nullopt;
        return *answered();
    }

    std::vector<SarnCaptureEvent> m_captures;
};

} // namespace

TEST_F(CaptureEndToEnd, eachSampleIsCapturedWithItsPixelsAtTheRenderSize)
{
    const QStringList samples = bundledSamples();
    ASSERT_FALSE(samples.isEmpty());
    for (const QString &sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        ASSERT_NO_FATAL_FAILURE(open(sarn::test::samplePayload(sample)));
        const struct
        {
            const char *name;
            std::optional<SarnRenderSize> asked;
            QSize expected;
        } cases[] = {
            {"custom", SarnRenderSize{640, 360}, QSize(640, 360)},
            // The page's own CSS size: the window's, as the web view fills it.
            {"automatic", std::nullopt, m_window.size()},
        };
        for (const auto &entry : cases) {
            SCOPED_TRACE(entry.name);
            const std::optional<SarnCaptureEvent> event = capture(entry.asked);
            ASSERT_TRUE(event) << "no answer";
            ASSERT_FALSE(event->errorMessage) << event->errorMessage->toStdString();
            EXPECT_FALSE(event->dataURL.contains(u'\n'));
            const QImage picture = decodeStrictPNG(event->dataURL);
            ASSERT_FALSE(picture.isNull()) << "not a strict PNG data URL";
            const QString shot =
                u"capture-"_s + sample + u'-' + QString::fromLatin1(entry.name) + u".png"_s;
            picture.save(shot);
            EXPECT_EQ(picture.size(), entry.expected);
            const SarnPicturePalette palette = sarn::picturePaletteOf(picture);
            EXPECT_TRUE(sarn::showsTool(palette))
                << sarn::paletteText(palette).toStdString() << ", saved as " << shot.toStdString();
            EXPECT_GE(palette.distinct, 20) << "saved as " << shot.toStdString();
            EXPECT_LT(palette.commonestShare, 0.8) << "saved as " << shot.toStdString();
        }
    }
}

// A tool of markup only has no canvas to draw: its layer shows its page's background (and any
// pictures it places), its text does not; the picture still comes, at the size asked for.
TEST_F(CaptureEndToEnd, aToolWithoutCanvasGivesItsBackground)
{
    const QJsonObject document{{u"title"_s, u"Markup"_s},
                               {u"contractVersion"_s, 1},
                               {u"code"_s,
                                u"<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%;"
                                "background:#2050a0;color:#fff;font:48px sans-serif}</style></head>"
                                "<body><p>Only markup here</p></body></html>"_s},
                               {u"cfg"_s, QJsonObject()}};
    const QUuid loadID = QUuid::createUuid();
    m_view->showDocument(QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64(), loadID);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_rendered.empty(); }, 60000));

    const std::optional<SarnCaptureEvent> event = capture(SarnRenderSize{400, 250});
    ASSERT_TRUE(event);
    ASSERT_FALSE(event->errorMessage) << event->errorMessage->toStdString();
    const QImage picture = decodeStrictPNG(event->dataURL);
    ASSERT_EQ(picture.size(), QSize(400, 250));
    EXPECT_EQ(picture.pixelColor(200, 200), QColor(0x20, 0x50, 0xa0));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(0x20, 0x50, 0xa0));
}

namespace {

// A tool that paints the right half of the stage #2050a0 on every frame, and nothing else.
QByteArray halfBlueToolPayload()
{
    const QJsonObject document{
        {u"title"_s, u"Half"_s},
        {u"contractVersion"_s, 1},
        {u"code"_s, u"<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%}"
                    "canvas{position:fixed;left:50%;top:0;width:50%;height:100%}</style></head>"
                    "<body><canvas id=\"c\" width=\"64\" height=\"64\"></canvas><script>"
                    "var c=document.getElementById('c').getContext('2d');"
                    "(function draw(){c.fillStyle='#2050a0';c.fillRect(0,0,64,64);"
                    "requestAnimationFrame(draw);})();</script></body></html>"_s},
        {u"cfg"_s, QJsonObject()}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64();
}

QString solidPNGDataURL(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(buffer.data().toBase64());
}

// Whether two colours are within a few steps of each other on every channel.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

} // namespace

// The picture is the stage as shown: its background where the tool draws nothing, the tool with
// its post effects (drawn inside the tool's frame), and an image overlay above both, under the
// same effects.
TEST_F(CaptureEndToEnd, theStageBackgroundPostEffectsAndOverlaysAreInThePicture)
{
    m_view->showDocument(halfBlueToolPayload(), QUuid::createUuid());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_rendered.empty(); }, 60000));

    const QJsonObject overlays{
        {u"stage"_s, QJsonObject{{u"background"_s, QJsonObject{{u"source"_s, u"background-layer"_s},
                                                               {u"transparent"_s, false},
                                                               {u"color"_s, u"#10c020"_s},
                                                               {u"opacity"_s, 1}}}}},
        {u"postEffects"_s, QJsonObject{{u"invert"_s, QJsonObject{{u"enabled"_s, true}}}}},
        {u"imageOverlays"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"image-red"_s},
                                {u"dataUrl"_s, solidPNGDataURL(QColor(0xe0, 0x10, 0x10))},
                                {u"x"_s, 0.25},
                                {u"y"_s, 0.5},
                                {u"width"_s, 0.1},
                                {u"height"_s, 0.1}}}}};
    m_view->coordinator().send(SarnOverlayUpdate(SarnOverlayState::fromObject(overlays)));

    QImage picture;
    const auto inverted = QColor(0xff - 0x20, 0xff - 0x50, 0xff - 0xa0);
    const auto invertedRed = QColor(0xff - 0xe0, 0xff - 0x10, 0xff - 0x10);
    // The pass and the overlay's picture take a frame or two to arrive.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const std::optional<SarnCaptureEvent> event = capture(SarnRenderSize{400, 200});
            picture = event ? decodeStrictPNG(event->dataURL) : QImage();
            return !picture.isNull() && near(picture.pixelColor(300, 100), inverted) &&
                   near(picture.pixelColor(100, 100), invertedRed);
        },
        20000))
        << "saved as capture-layers.png";
    picture.save(u"capture-layers.png"_s);
    EXPECT_EQ(picture.size(), QSize(400, 200));
    EXPECT_TRUE(near(picture.pixelColor(20, 20), QColor(0x10, 0xc0, 0x20)));
    EXPECT_TRUE(near(picture.pixelColor(300, 100), inverted));
    EXPECT_TRUE(near(picture.pixelColor(100, 100), invertedRed));
}

TEST_F(CaptureEndToEnd, aCopyOfTheToolLayerShowsTheToolWhereItIsPlaced)
{
    // A tool that paints only the right half of the stage; its copy is moved half a stage left.
    m_view->showDocument(halfBlueToolPayload(), QUuid::createUuid());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_rendered.empty(); }, 60000));
    const QColor blue(0x20, 0x50, 0xa0);
    const auto leftQuarter = [&] { return m_window.grabWindow().pixelColor(320, 400); };
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return near(m_window.grabWindow().pixelColor(960, 400), blue); }, 15000));
    EXPECT_FALSE(near(leftQuarter(), blue)) << "the tool alone leaves the left half empty";

    const QJsonObject overlays{
        {u"sarnInstances"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"sarn-layer"_s}, {u"original"_s, true}},
                    QJsonObject{{u"id"_s, u"copy-1"_s}, {u"panX"_s, -640}}}},
        {u"overlayLayerOrder"_s, QJsonArray{u"post-effects"_s, u"sarn-layer"_s, u"copy-1"_s}}};
    m_view->coordinator().send(SarnOverlayUpdate(SarnOverlayState::fromObject(overlays)));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return near(leftQuarter(), blue); }, 15000))
        << "the copy does not show the tool";
    m_window.grabWindow().save(u"tool-copy.png"_s);
    // A capture holds both.
    const std::optional<SarnCaptureEvent> event = capture(SarnRenderSize{400, 250});
    ASSERT_TRUE(event);
    const QImage picture = decodeStrictPNG(event->dataURL);
    EXPECT_TRUE(near(picture.pixelColor(100, 125), blue));
    EXPECT_TRUE(near(picture.pixelColor(300, 125), blue));

    // Without copies the left half is empty again.
    m_view->coordinator().send(SarnOverlayUpdate(SarnOverlayState::defaultState()));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !near(leftQuarter(), blue); }, 15000));
}
