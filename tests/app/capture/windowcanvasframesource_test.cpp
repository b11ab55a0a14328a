// Filming a real Qt Quick window: a still scene of known colours, read back from what the window
// rendered. The program runs under its own X server once per render loop and scene graph (the
// threaded and basic loops over OpenGL, the software scene graph) and once at a device pixel
// ratio of 2, so every case below holds for each way a window can be rendered.
#include <app/capture/windowcanvasframesource.h>
#include <support/eventloopwait.h>

#include <QCursor>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace windowcanvasframesource_test {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 255, 0);

// 400 x 300: the left half red, the right half blue, a green square 50 wide at (250, 50), so
// left, right, top and bottom all differ.
const QByteArray sceneQml = R"(
import QtQuick
Window {
    width: 400; height: 300; x: 20; y: 20
    color: "#0000ff"
    flags: Qt.FramelessWindowHint
    Rectangle { x: 0; y: 0; width: 200; height: 300; color: "#ff0000" }
    Rectangle { x: 250; y: 50; width: 50; height: 50; color: "#00ff00" }
}
)";

bool near(QColor actual, QColor expected)
{
    const int tolerance = 12;
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// What a source delivered, collected from whichever thread it delivers on.
class Pictures
{
public:
    explicit Pictures(SarnCaptureFrameSource *source)
    {
        QObject::connect(
            source, &SarnCaptureFrameSource::frameCaptured, source,
            [this](const QImage &picture, qint64 time) {
                QMutexLocker lock(&m_mutex);
                m_pictures.push_back(picture);
                m_times.push_back(time);
                ++m_count;
            },
            Qt::DirectConnection);
        QObject::connect(source, &SarnCaptureFrameSource::failed, source,
                         [this](const SarnRecordingFailure &failure) { m_failures << failure; });
    }

    int count() const { return m_count; }
    QImage last() const
    {
        QMutexLocker lock(&m_mutex);
        return m_pictures.empty() ? QImage() : m_pictures.back();
    }
    std::vector<qint64> times() const
    {
        QMutexLocker lock(&m_mutex);
        return m_times;
    }
    QList<SarnRecordingFailure> failures() const { return m_failures; }

private:
    mutable QMutex m_mutex;
    std::vector<QImage> m_pictures;
    std::vector<qint64> m_times;
    std::atomic<int> m_count = 0;
    QList<SarnRecordingFailure> m_failures;
};

class WindowCanvasFrameSource : public testing::Test
{
protected:
    void SetUp() override
    {
        QQmlComponent component(&m_engine);
        component.setData(sceneQml, QUrl());
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        bool rendered = false;
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(),
                         [&rendered] { rendered = true; });
        window->show();
        ASSERT_TRUE(sarn::test::waitUntil([&] { return rendered; }, 10000));
    }

    // Films until a picture has come, and answers it.
    QImage filmOnePicture(const QRectF &sourceRect, QSize outputSize, bool showsCursor = false)
    {
        SarnWindowCanvasFrameSource source(window.get());
        Pictures pictures(&source);
        EXPECT_EQ(source.start(sourceRect, outputSize, 30, showsCursor), std::nullopt);
        // The first frames can come before the pointer was looked at; wait for a few.
        EXPECT_TRUE(sarn::test::waitUntil([&] { return pictures.count() >= 3; }, 10000));
        source.stop();
        return pictures.last();
    }

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> window;
};

struct CropCase
{
    const char *name;
    QRectF sourceRect;
    QSize outputSize;
    // Points of the picture and their colours.
    std::vector<std::pair<QPoint, QColor>> expected;
};

TEST_F(WindowCanvasFrameSource, filmsTheRectangleScaledToTheOutputSizeTopRowFirst)
{
    const std::vector<CropCase> cases = {
        {"the whole window, when no rectangle is given",
         QRectF(),
         QSize(400, 300),
         {{{100, 150}, red}, {{300, 150}, blue}, {{275, 75}, green}, {{275, 250}, blue}}},
        {"the top right quarter, scaled down",
         QRectF(200, 0, 200, 150),
         QSize(100, 76),
         {{{37, 37}, green}, {{80, 60}, blue}, {{3, 37}, blue}, {{37, 70}, blue}}},
        {"a rectangle across the halves, scaled up",
         QRectF(150, 25, 150, 100),
         QSize(300, 200),
         {{{50, 100}, red}, {{150, 100}, blue}, {{250, 100}, green}, {{250, 20}, blue}}},
        {"the whole window, for a rectangle one pixel wide",
         QRectF(10, 10, 1, 100),
         QSize(200, 150),
         {{{50, 75}, red}, {{150, 75}, blue}, {{137, 37}, green}, {{137, 125}, blue}}},
        {"the part inside the window of a rectangle reaching out of it",
         QRectF(250, 50, 500, 500),
         QSize(150, 250),
         {{{25, 25}, green}, {{100, 25}, blue}, {{25, 100}, blue}}},
    };
    for (const CropCase &crop : cases) {
        SCOPED_TRACE(crop.name);
        const QImage picture = filmOnePicture(crop.sourceRect, crop.outputSize);
        ASSERT_EQ(picture.size(), crop.outputSize);
        EXPECT_TRUE(picture.format() == QImage::Format_ARGB32_Premultiplied ||
                    picture.format() == QImage::Format_RGB32);
        for (const auto &[point, colour] : crop.expected)
            EXPECT_TRUE(near(picture.pixelColor(point), colour))
                << "at " << point.x() << "," << point.y() << ": "
                << picture.pixelColor(point).name().toStdString() << " instead of "
                << colour.name().toStdString();
    }
}

TEST_F(WindowCanvasFrameSource, keepsFilmingAStillSceneAtMostAtTheRate)
{
    for (const int framesPerSecond : {10, 30}) {
        SCOPED_TRACE(framesPerSecond);
        SarnWindowCanvasFrameSource source(window.get());
        Pictures pictures(&source);
        ASSERT_EQ(source.start(QRectF(0, 0, 200, 150), QSize(200, 150), framesPerSecond, false),
                  std::nullopt);
        // Nothing in the scene moves: without asking for frames there would be one at most.
        const int wanted = 12;
        EXPECT_TRUE(sarn::test::waitUntil([&] { return pictures.count() >= wanted; }, 15000))
            << pictures.count() << " pictures";
        source.stop();

        const std::vector<qint64> times = pictures.times();
        ASSERT_GE(times.size(), size_t(wanted));
        const qint64 step = 1'000'000'000LL / framesPerSecond;
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], step / 2) << "between pictures " << i;
        // Never more than the rate over the whole filming.
        EXPECT_LE(qint64(times.size() - 1) * step, times.back() - times.front() + step);
    }
}

TEST_F(WindowCanvasFrameSource, deliversNothingOnceStoppedThoughTheWindowGoesOnRendering)
{
    SarnWindowCanvasFrameSource source(window.get());
    Pictures pictures(&source);
    ASSERT_EQ(source.start(QRectF(), QSize(100, 75), 30, false), std::nullopt);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return pictures.count() >= 2; }, 10000));
    source.stop();
    EXPECT_FALSE(source.isFilming());
    const int delivered = pictures.count();

    int framesAfterStop = 0;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] {
        ++framesAfterStop;
        window->update();
    });
    window->update();
    EXPECT_TRUE(sarn::test::waitUntil([&] { return framesAfterStop >= 10; }, 10000));
    EXPECT_EQ(pictures.count(), delivered);
}

TEST_F(WindowCanvasFrameSource, failsWhenTheWindowGoesAwayWhileFilming)
{
    auto source = std::make_unique<SarnWindowCanvasFrameSource>(window.get());
    Pictures pictures(source.get());
    ASSERT_EQ(source->start(QRectF(), QSize(100, 75), 30, false), std::nullopt);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return pictures.count() >= 1; }, 10000));

    window.reset();
    ASSERT_EQ(pictures.failures().size(), 1);
    EXPECT_TRUE(pictures.failures().front().is(CaptureError::Kind::CaptureWindowUnavailable));
    EXPECT_FALSE(source->isFilming());
    const int delivered = pictures.count();
    EXPECT_FALSE(sarn::test::waitUntil([&] { return pictures.count() > delivered; }, 300));

    // Nothing to film any more.
    const auto again = source->start(QRectF(), QSize(100, 75), 30, false);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->is(CaptureError::Kind::CaptureWindowUnavailable));
}

TEST(WindowCanvasFrameSourceWithoutWindow, answersThatThereIsNoWindowToFilm)
{
    SarnWindowCanvasFrameSource source(nullptr);
    const auto failure = source.start(QRectF(0, 0, 100, 100), QSize(100, 100), 30, false);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->is(CaptureError::Kind::CaptureWindowUnavailable));
    EXPECT_FALSE(source.isFilming());
    source.stop();
}

struct PointerCase
{
    const char *name;
    bool showsCursor;
    QRectF sourceRect;
    bool drawn;
};

TEST_F(WindowCanvasFrameSource, drawsThePointerWhereItIsWhenAskedAndInside)
{
    // The pointer's tip in the red half; the arrow's body lies below and right of the tip.
    const QPoint tip(100, 150);
    QCursor::setPos(window->mapToGlobal(tip));
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return window->mapFromGlobal(QCursor::pos()) == tip; }, 5000));

    const std::vector<PointerCase> cases = {
        {"shown and inside", true, QRectF(), true},
        {"not asked for", false, QRectF(), false},
        {"outside the filmed rectangle", true, QRectF(200, 0, 200, 150), false},
    };
    for (const PointerCase &pointer : cases) {
        SCOPED_TRACE(pointer.name);
        const QImage picture =
            filmOnePicture(pointer.sourceRect, QSize(400, 300), pointer.showsCursor);
        ASSERT_FALSE(picture.isNull());
        // Dark pixels: the arrow's black body (the scene has none).
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 30 && qRed(picture.pixel(x, y)) < 30;
        EXPECT_EQ(dark > 0, pointer.drawn) << dark << " dark pixels";
        if (pointer.drawn && pointer.sourceRect.isEmpty()) {
            // Just inside the arrow, a few pixels below its tip.
            EXPECT_LT(qGray(picture.pixel(tip + QPoint(2, 8))), 60);
        }
    }
}

} // namespace windowcanvasframesource_test
