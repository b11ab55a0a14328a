// The gallery cards' looping preview video: the decoder over good and hostile files, and the
// video layer in a window against the stand-in on 127.0.0.1 (ready once per load, a new load only
// for a new pair, decoding ended with the layer, hostile addresses and files shown as no video).
#include "support/eventloopwait.h"

#include <capture/videofilewriter.h>
#include <home/gallery/homegalleryloopingvideoview.h>
#include <home/gallery/loopingvideodecoder.h>
#include <service/servicemedia.h>
#include <standin.h>
#include <standingallery.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace loopingvideo_test {

QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("SARN_TEST_FIXTURES") + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Twelve pictures at 12 a second of four bands, 200 × 100: green, red, blue, green. A square
// cover of it shows only the red and the blue.
QByteArray bandsVideo()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"bands.mp4"_s);
    SarnVideoFileSettings settings;
    settings.width = 200;
    settings.height = 100;
    settings.framesPerSecond = 12;
    QString failure;
    auto writer = SarnVideoFileWriter::open(path, settings, &failure);
    if (!writer)
        return {};
    QImage picture(200, 100, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 200, 100, Qt::green);
    painter.fillRect(50, 0, 50, 100, Qt::red);
    painter.fillRect(100, 0, 50, 100, Qt::blue);
    painter.end();
    for (int frame = 0; frame < 12; ++frame) {
        if (!writer->writeFrame(picture, qint64(frame) * SarnVideoFileWriter::kTimeScale / 12))
            return {};
    }
    if (!writer->finish())
        return {};
    writer.reset();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The WebM fixture's packets in a WebM whose track header says width × height.
QByteArray webmClaiming(int width, int height)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(u"claimed.webm"_s);
    const QByteArray input =
        (qEnvironmentVariable("SARN_TEST_FIXTURES") + u"/learn/loop.webm"_s).toLocal8Bit();
    AVFormatContext *in = nullptr;
    if (avformat_open_input(&in, input.constData(), nullptr, nullptr) < 0)
        return {};
    AVFormatContext *out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "webm", output.toLocal8Bit().constData());
    AVStream *stream = out ? avformat_new_stream(out, nullptr) : nullptr;
    bool ok = stream && avcodec_parameters_copy(stream->codecpar, in->streams[0]->codecpar) >= 0;
    if (ok) {
        stream->codecpar->width = width;
        stream->codecpar->height = height;
        stream->time_base = in->streams[0]->time_base;
        ok = avio_open(&out->pb, output.toLocal8Bit().constData(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(out, nullptr) >= 0;
    }
    AVPacket *packet = av_packet_alloc();
    while (ok && av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == 0) {
            av_packet_rescale_ts(packet, in->streams[0]->time_base, stream->time_base);
            packet->pos = -1;
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (ok)
        ok = av_write_trailer(out) >= 0;
    if (out)
        avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    QFile file(output);
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray patched(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = bytes.indexOf(from);
    return at < 0 ? QByteArray() : bytes.replace(at, to.size(), to);
}

bool isNoVideo(const QByteArray &bytes)
{
    std::unique_ptr<SarnLoopingVideoDecoder> decoder =
        SarnLoopingVideoDecoder::open(bytes, QSize(120, 80), 8);
    return !decoder || !decoder->next();
}

TEST(LoopingVideoDecoder, coversTheSizeWithRoundCornersAndStartsAgainAfterTheLast)
{
    const QByteArray bands = bandsVideo();
    ASSERT_FALSE(bands.isEmpty());
    auto decoder = SarnLoopingVideoDecoder::open(bands, QSize(100, 100), 10);
    ASSERT_TRUE(decoder);
    // Twelve pictures in the file: thirty are two passes and a half.
    for (int shown = 0; shown < 30; ++shown) {
        const std::optional<SarnLoopingVideoFrame> frame = decoder->next();
        ASSERT_TRUE(frame) << "picture " << shown;
        ASSERT_EQ(frame->picture.size(), QSize(100, 100));
        EXPECT_NEAR(frame->durationMs, 83, 1);
        const QImage &picture = frame->picture;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "the corner is cut";
        EXPECT_EQ(qAlpha(picture.pixel(99, 99)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(50, 50)), 255);
        // Cropped, not squeezed: no green band at either side.
        const QColor left = picture.pixelColor(6, 50);
        const QColor right = picture.pixelColor(93, 50);
        EXPECT_GT(left.red(), 200) << "picture " << shown;
        EXPECT_LT(left.green(), 60);
        EXPECT_GT(right.blue(), 200) << "picture " << shown;
        EXPECT_LT(right.green(), 60);
    }

    const QByteArray webm = fixture(u"learn/loop.webm"_s);
    auto vp8 = SarnLoopingVideoDecoder::open(webm, QSize(64, 36), 0);
    ASSERT_TRUE(vp8);
    for (int shown = 0; shown < 60; ++shown)
        ASSERT_TRUE(vp8->next()) << "picture " << shown;
}

TEST(LoopingVideoDecoder, findsNoVideoInHostileFiles)
{
    const QByteArray webm = fixture(u"learn/loop.webm"_s);
    const QByteArray bands = bandsVideo();
    ASSERT_FALSE(webm.isEmpty());
    ASSERT_FALSE(bands.isEmpty());
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    QRandomGenerator random(57);
    for (char &byte : garbage)
        byte = char(random.bounded(256));
    // The only key frame's size, 14 bits each after its start code: 16000 × 16000.
    const QByteArray hugePictures =
        patched(webm, QByteArray::fromHex("9d012ac0006c00"), QByteArray::fromHex("9d012a803e803e"));
    const QByteArray hugeHeader = webmClaiming(16000, 16000);
    const QByteArray unknownCodec = patched(webm, "V_VP8", "V_XY8");
    ASSERT_FALSE(hugePictures.isEmpty());
    ASSERT_FALSE(hugeHeader.isEmpty());
    ASSERT_FALSE(unknownCodec.isEmpty());
    ASSERT_FALSE(isNoVideo(webmClaiming(192, 108))) << "the remuxed fixture itself plays";

    const std::pair<const char *, QByteArray> cases[] = {
        {"nothing", QByteArray()},
        {"garbage", garbage},
        {"garbage after a WebM's first bytes", webm.left(200) + garbage},
        {"an MP4 cut before its index", bands.left(bands.size() / 2)},
        {"a header of 16000 x 16000", hugeHeader},
        {"pictures of 16000 x 16000 under a small header", hugePictures},
        {"an unknown codec", unknownCodec},
    };
    for (const auto &[name, bytes] : cases)
        EXPECT_TRUE(isNoVideo(bytes)) << name;
    EXPECT_EQ(SarnLoopingVideoDecoder::liveCount(), 0);
}

TEST(LoopingVideoDecoder, playsThePicturesAWebMCutShortStillHolds)
{
    const QByteArray webm = fixture(u"learn/loop.webm"_s);
    auto decoder = SarnLoopingVideoDecoder::open(webm.left(webm.size() / 2), QSize(64, 36), 4);
    ASSERT_TRUE(decoder);
    for (int shown = 0; shown < 40; ++shown)
        ASSERT_TRUE(decoder->next()) << "picture " << shown;
}

class LoopingVideoView : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // No GPU here, and the off-screen platform has no GL: the software scene graph draws.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    LoopingVideoView()
    {
        if (!m_standIn.start())
            ADD_FAILURE() << "the stand-in could not listen on 127.0.0.1";
        m_standIn.seedGallery(QString::fromUtf8(SARN_SAMPLES_DIR), 4);
        m_standIn.gallery()->setFile(u"bands.mp4"_s, bandsVideo(), "video/mp4");
        m_standIn.gallery()->setFile(u"loop.webm"_s, fixture(u"learn/loop.webm"_s), "video/webm");
        // The stand-in is the service: its videos come from its own origin.
        SarnServiceMedia::shared().setServiceBase(m_standIn.baseURL());
        m_window.resize(320, 240);
        m_window.show();
        m_window.requestActivate();
    }

    QString address(const QString &name) const
    {
        return m_standIn.baseURL().resolved(QUrl(u"gallery/files/"_s + name)).toString();
    }
    int fetches(const QString &name) const
    {
        return int(m_standIn.requests(u"GET"_s, u"/gallery/files/"_s + name).size());
    }
    std::unique_ptr<HomeGalleryLoopingVideoView> view(const QString &url,
                                                      const QString &poster = {})
    {
        auto made = std::make_unique<HomeGalleryLoopingVideoView>(m_window.contentItem());
        made->setSize(QSizeF(240, 160));
        made->setCornerRadius(12);
        made->setUrl(url);
        made->setPosterURL(poster);
        return made;
    }
    // Runs the event loop past everything posted so far: a check the layer posted is done.
    static void settle()
    {
        bool reached = false;
        QMetaObject::invokeMethod(
            qApp, [&] { reached = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([&] { return reached; }, 5000));
    }

    SarnServiceStandIn m_standIn;
    QQuickWindow m_window;
};

TEST_F(LoopingVideoView, tellsReadyOncePerLoadAndLoadsAgainOnlyForANewPair)
{
    using Status = HomeGalleryLoopingVideoView::Status;
    auto layer = view(address(u"bands.mp4"_s), u"https://example.invalid/poster.jpg"_s);
    QSignalSpy ready(layer.get(), &HomeGalleryLoopingVideoView::ready);
    ASSERT_TRUE(waitUntil([&] { return ready.size() == 1; }, 30000))
        << "status " << int(layer->status());
    EXPECT_EQ(layer->status(), Status::Playing);
    // The first picture is on the screen, cropped to the layer's shape: red left of its middle,
    // blue right of it.
    const QImage shot = m_window.grabWindow();
    EXPECT_GT(shot.pixelColor(60, 80).red(), 180);
    EXPECT_GT(shot.pixelColor(180, 80).blue(), 180);

    // It keeps playing, past its end, with no second ready.
    int swaps = 0;
    QObject counter;
    QObject::connect(
        &m_window, &QQuickWindow::frameSwapped, &counter, [&] { ++swaps; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return swaps >= 16; }, 30000)) << swaps << " frames";
    EXPECT_EQ(ready.size(), 1);

    // A new radius, or the same pair given again, loads nothing.
    QSignalSpy status(layer.get(), &HomeGalleryLoopingVideoView::statusChanged);
    layer->setCornerRadius(20);
    layer->setUrl(address(u"loop.webm"_s));
    layer->setUrl(address(u"bands.mp4"_s));
    settle();
    EXPECT_EQ(status.size(), 0);
    EXPECT_EQ(layer->status(), Status::Playing);
    EXPECT_EQ(fetches(u"bands.mp4"_s), 1);
    EXPECT_EQ(fetches(u"loop.webm"_s), 0);

    // Another poster, no poster, another video: each one load, each ready once.
    const std::function<void()> changes[] = {
        [&] { layer->setPosterURL(u"https://example.invalid/other.jpg"_s); },
        [&] { layer->setPosterURL(QString()); },
        [&] { layer->setUrl(address(u"loop.webm"_s)); },
    };
    qsizetype readies = 1;
    for (const auto &change : changes) {
        change();
        settle();
        EXPECT_EQ(layer->status(), Status::Loading);
        ++readies;
        ASSERT_TRUE(waitUntil([&] { return ready.size() == readies; }, 30000)) << readies;
    }
    settle();
    EXPECT_EQ(ready.size(), readies);
    // The video played before came from memory.
    EXPECT_EQ(fetches(u"bands.mp4"_s), 1);
    EXPECT_EQ(fetches(u"loop.webm"_s), 1);
}

TEST_F(LoopingVideoView, endsItsDecodingAsItGoes)
{
    auto layer = view(address(u"loop.webm"_s));
    QSignalSpy ready(layer.get(), &HomeGalleryLoopingVideoView::ready);
    ASSERT_TRUE(waitUntil([&] { return ready.size() == 1; }, 30000));
    EXPECT_EQ(SarnLoopingVideoDecoder::liveCount(), 1);
    layer.reset();
    EXPECT_TRUE(waitUntil([] { return SarnLoopingVideoDecoder::liveCount() == 0; }, 5000));
}

TEST_F(LoopingVideoView, restsWhileItsWindowIsInactiveOrItIsHidden)
{
    auto layer = view(address(u"bands.mp4"_s));
    QSignalSpy ready(layer.get(), &HomeGalleryLoopingVideoView::ready);
    ASSERT_TRUE(waitUntil([&] { return ready.size() == 1; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return m_window.isActive(); }, 5000));
    int swaps = 0;
    QObject counter;
    QObject::connect(
        &m_window, &QQuickWindow::frameSwapped, &counter, [&] { ++swaps; }, Qt::QueuedConnection);
    const auto playsOn = [&] {
        swaps = 0;
        return waitUntil([&] { return swaps >= 3; }, 10000);
    };
    // Nothing else in the window changes: a frame drawn now is the video's.
    const auto staysStill = [&] {
        sarn::test::runEventLoop(200); // fixed: the last picture decoded ahead may still come
        swaps = 0;
        sarn::test::runEventLoop(400); // fixed: proving that no picture comes
        return swaps == 0;
    };
    ASSERT_TRUE(playsOn());

    QQuickWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return !m_window.isActive(); }, 5000));
    EXPECT_TRUE(staysStill()) << "played on in an inactive window";
    m_window.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return m_window.isActive(); }, 5000));
    EXPECT_TRUE(playsOn()) << "did not play again when its window came back";

    layer->setVisible(false);
    EXPECT_TRUE(staysStill()) << "played on hidden";
    layer->setVisible(true);
    EXPECT_TRUE(playsOn());
    EXPECT_EQ(ready.size(), 1);
}

TEST_F(LoopingVideoView, showsNoVideoForHostileAddressesAndFiles)
{
    using Status = HomeGalleryLoopingVideoView::Status;
    QByteArray garbage(256 * 1024, 'x');
    m_standIn.gallery()->setFile(u"garbage.mp4"_s, garbage, "video/mp4");
    // A video that plays, made one byte longer than the preview video's limit: read no further.
    const QByteArray bands = bandsVideo();
    const QByteArray huge = bands + QByteArray(16 * 1024 * 1024 + 1 - bands.size(), '\0');
    ASSERT_FALSE(isNoVideo(huge)) << "the padded video itself plays";
    m_standIn.gallery()->setFile(u"huge.mp4"_s, huge, "video/mp4");
    const std::pair<const char *, QString> cases[] = {
        {"a file address", u"file:///etc/hostname"_s},
        {"a page of the program", u"qrc:/qt/qml/Sarn/Gallery/HomeGalleryCard.qml"_s},
        {"no address at all", u"not a url"_s},
        {"a missing file", address(u"missing.mp4"_s)},
        {"garbage", address(u"garbage.mp4"_s)},
        {"a file over the limit", address(u"huge.mp4"_s)},
    };
    for (const auto &[name, url] : cases) {
        auto layer = view(url);
        QSignalSpy ready(layer.get(), &HomeGalleryLoopingVideoView::ready);
        EXPECT_TRUE(waitUntil([&] { return layer->status() == Status::NoVideo; }, 30000))
            << name << ": status " << int(layer->status());
        EXPECT_EQ(ready.size(), 0) << name;
    }
    EXPECT_TRUE(waitUntil([] { return SarnLoopingVideoDecoder::liveCount() == 0; }, 5000));
    // Only the web addresses were asked for.
    EXPECT_EQ(m_standIn.requests().size(), 3);
}

} // namespace loopingvideo_test
