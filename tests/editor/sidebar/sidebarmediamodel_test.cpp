// The sidebar's media model: the asset fields' entries, the requests it hands to the window,
// and the previews it serves.
#include "sidebarrequestlog.h"
#include "support/eventloopwait.h"

#include <editor/sidebar/assetpreviews.h>
#include <editor/sidebar/sidebarmediamodel.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageWriter>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>

using namespace Qt::Literals::StringLiterals;

namespace {

SarnControl assetControl(const QString &key, const QString &kind, std::optional<qint64> max = {})
{
    SarnControl control;
    control.key = key;
    control.label = key;
    control.type = u"asset"_s;
    control.assetKind = kind;
    control.assetMaxItems = max;
    return control;
}

SarnAssetItem imageItem(const QString &id, const QString &dataUrl = QString())
{
    return SarnAssetItem(id, u"image"_s, {}, id + u".png"_s, u"image/png"_s, 10, dataUrl.toUtf8());
}

SarnAssetState stateWithField(const QString &fieldKey, const QList<SarnAssetItem> &items)
{
    QMap<QString, SarnAssetFieldState> fields{
        {fieldKey, SarnAssetFieldState(fieldKey, u"image-set"_s, {}, {}, 0, items)}};
    return SarnAssetState(u"none"_s, u"none"_s, 1, {}, fields);
}

QVariantMap entry(SidebarMediaModel &model, const QString &key)
{
    return static_cast<QQmlPropertyMap *>(model.fieldsObject())->value(u"k:"_s + key).toMap();
}

class SidebarMediaModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_model.setAssetControls(
            {assetControl(u"Logo"_s, u"image-set"_s), assetControl(u"Song"_s, u"audio"_s)});
    }

    sarn::test::SidebarRequestLog m_window;
    SidebarMediaModel m_model{m_window};
};

TEST_F(SidebarMediaModelTest, fieldEntriesHoldTheItemsOfTheNormalisedFieldKey)
{
    EXPECT_EQ(entry(m_model, u"Logo"_s).value(u"view"_s), u"empty"_s);
    m_model.setAssetState(stateWithField(u"logo"_s, {imageItem(u"a"_s), imageItem(u"b"_s)}));

    const QVariantMap logo = entry(m_model, u"Logo"_s);
    EXPECT_EQ(logo.value(u"view"_s), u"grid"_s);
    const QVariantList items = logo.value(u"items"_s).toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(1).toMap().value(u"id"_s), u"b"_s);
    EXPECT_EQ(entry(m_model, u"Song"_s).value(u"view"_s), u"empty"_s);
}

TEST_F(SidebarMediaModelTest, marksTheFieldsWhoseFilesAreBeingRead)
{
    m_model.setLoadingFieldKeys({u"Song"_s});
    EXPECT_TRUE(entry(m_model, u"Song"_s).value(u"isLoading"_s).toBool());
    EXPECT_FALSE(entry(m_model, u"Logo"_s).value(u"isLoading"_s).toBool());
    m_model.setLoadingFieldKeys({});
    EXPECT_FALSE(entry(m_model, u"Song"_s).value(u"isLoading"_s).toBool());
}

TEST_F(SidebarMediaModelTest, fieldEntriesPreferTheFieldFiledUnderTheControlKeyItself)
{
    // A document files "logo"; a load into the control keyed "Logo" lands under "Logo".
    SarnAssetState state = stateWithField(u"logo"_s, {imageItem(u"old"_s)});
    state.fields.insert(u"Logo"_s, SarnAssetFieldState(u"Logo"_s, u"image-set"_s, {}, {}, 1,
                                                       {imageItem(u"new"_s)}));
    m_model.setAssetState(state);

    const QVariantList items = entry(m_model, u"Logo"_s).value(u"items"_s).toList();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).toMap().value(u"id"_s), u"new"_s);
}

TEST_F(SidebarMediaModelTest, onlyTheChangedFieldEntryIsRewritten)
{
    auto *fields = static_cast<QQmlPropertyMap *>(m_model.fieldsObject());
    const auto notifier = [&](const char *name) {
        const QMetaObject *meta = fields->metaObject();
        return meta->property(meta->indexOfProperty(name)).notifySignal();
    };
    QSignalSpy logoSpy(fields, notifier("k:Logo"));
    QSignalSpy songSpy(fields, notifier("k:Song"));

    m_model.setAssetState(stateWithField(u"logo"_s, {imageItem(u"a"_s)}));
    m_model.setPlaybackStates({{u"Song"_s, SarnAssetPlaybackState(u"Song"_s, true, 61, 125.9)}});
    m_model.setPlaybackStates({{u"Song"_s, SarnAssetPlaybackState(u"Song"_s, true, 61, 125.9)}});
    m_model.setAssetControls(
        {assetControl(u"Logo"_s, u"image-set"_s), assetControl(u"Song"_s, u"audio"_s)});

    EXPECT_EQ(logoSpy.count(), 1);
    EXPECT_EQ(songSpy.count(), 1);
    const QVariantMap playback = entry(m_model, u"Song"_s).value(u"playback"_s).toMap();
    EXPECT_TRUE(playback.value(u"playing"_s).toBool());
    EXPECT_EQ(playback.value(u"lengthText"_s), u"2:05"_s);
    EXPECT_EQ(m_model.formatPlaybackTime(playback.value(u"currentTime"_s).toDouble()), u"1:01"_s);
    EXPECT_EQ(m_model.displayedAudioTime(playback, false, 7), 61);
    EXPECT_EQ(m_model.displayedAudioTime(playback, true, 7), 7);
}

TEST_F(SidebarMediaModelTest, handsEachRequestToTheWindowWithTheFieldsControl)
{
    m_model.setAssetState(stateWithField(u"logo"_s, {imageItem(u"a"_s)}));
    const QUrl png = QUrl::fromLocalFile(u"/tmp/new.png"_s);
    const QUrl mp3 = QUrl::fromLocalFile(u"/tmp/tune.mp3"_s);
    struct Step
    {
        std::function<void(SidebarMediaModel &)> call;
        QStringList expected;
    };
    const Step steps[] = {
        {[](auto &m) { m.pickAssetField(u"Logo"_s, true); }, {u"pick field Logo 1 append"_s}},
        {[&](auto &m) {
             EXPECT_TRUE(m.dropAssetFieldURLs(u"Logo"_s, {png, mp3, png}));
         },
         {u"load Logo new.png append"_s}},
        {[&](auto &m) {
             EXPECT_TRUE(m.dropAssetFieldURLs(u"Song"_s, {png, mp3}));
         },
         {u"load Song tune.mp3 replace"_s}},
        {[&](auto &m) { EXPECT_FALSE(m.dropAssetFieldURLs(u"Song"_s, {png})); }, {}},
        {[&](auto &m) { EXPECT_FALSE(m.dropAssetFieldURLs(u"Gone"_s, {png})); }, {}},
        {[](auto &m) { m.clearAssetField(u"Logo"_s); }, {u"clear field Logo"_s}},
        {[](auto &m) { m.removeAssetFieldItem(u"Logo"_s, 0); }, {u"remove field Logo 0"_s}},
        {[](auto &m) { m.assetFieldPlayback(u"Song"_s, u"toggle"_s, std::nan("")); },
         {u"playback Song toggle"_s}},
        {[](auto &m) { m.assetFieldPlayback(u"Song"_s, u"seek"_s, 3.5); },
         {u"playback Song seek 3.5"_s}},
        {[](auto &m) { m.assetFieldPlayback(u"Song"_s, u"Seek"_s, 3.5); }, {}},
        {[](auto &m) { m.pickAssetField(u"Gone"_s, false); }, {}},
        {[](auto &m) { m.pickAsset(u"multi-image"_s, true); }, {u"pick multi-image append"_s}},
        {[](auto &m) { m.pickAsset(u"Video"_s, false); }, {}},
        {[](auto &m) { m.removeAsset(2); }, {u"remove asset 2"_s}},
        {[](auto &m) { m.clearAssets(); }, {u"clear assets"_s}},
        {[](auto &m) { m.togglePlayback(); }, {u"toggle playback"_s}},
        {[](auto &m) { m.toggleCamera(); }, {u"toggle camera"_s}},
        {[](auto &m) { m.toggleCanvasFeed(); }, {u"toggle feed"_s}},
    };
    for (const Step &step : steps) {
        m_window.requestLog.clear();
        step.call(m_model);
        EXPECT_EQ(m_window.requestLog, step.expected);
    }
}

TEST_F(SidebarMediaModelTest, cardsAndLoadingNotifyOnlyWhenTheyChange)
{
    QSignalSpy cardSpy(&m_model, &SidebarMediaModel::assetCardChanged);
    QSignalSpy webcamSpy(&m_model, &SidebarMediaModel::webcamChanged);
    QSignalSpy loadingSpy(&m_model, &SidebarMediaModel::loadingChanged);

    m_model.setLoading(true, -1);
    m_model.setLoading(true, -1);
    SarnWebcamState camera(SarnWebcamCapability{true, {}, {}, u"user"_s, false, false, false});
    camera.busy = true;
    m_model.setWebcamState(camera);
    camera.facingMode = u"environment"_s; // not shown by the card
    m_model.setWebcamState(camera);

    EXPECT_EQ(loadingSpy.count(), 1);
    EXPECT_EQ(cardSpy.count(), 1);
    EXPECT_TRUE(m_model.assetCard().value(u"isLoading"_s).toBool());
    EXPECT_EQ(webcamSpy.count(), 1);
    EXPECT_EQ(m_model.webcam().value(u"statusText"_s), u"Starting camera"_s);
}

QString dataURL(const QByteArray &bytes, const QString &mime)
{
    return u"data:"_s + mime + u";base64,"_s + QString::fromLatin1(bytes.toBase64());
}

QByteArray pngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

// A bitmap header that declares a huge picture and carries no pixels.
QByteArray absurdBitmapHeader(qint32 width, qint32 height)
{
    QByteArray bytes("BM");
    const auto append32 = [&](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((value >> shift) & 0xff));
    };
    const auto append16 = [&](quint16 value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    };
    append32(54);
    append32(0);
    append32(54);
    append32(40);
    append32(quint32(width));
    append32(quint32(height));
    append16(1);
    append16(24);
    for (int i = 0; i < 6; ++i)
        append32(0);
    return bytes;
}

// Asks the provider as QML would and waits for its answer.
QImage served(SarnAssetPreviewProvider &provider, const QString &id, const QSize &size)
{
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!sarn::test::waitUntil([&] { return finished.count() > 0; }, 10000))
        return QImage(1, 1, QImage::Format_Mono); // a marker no test expects
    EXPECT_TRUE(response->errorString().isEmpty());
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}

TEST(AssetPreviewProvider, decodesEmbeddedPicturesOnlyAndRefusesAbsurdSizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString onDisk = dir.filePath(u"local.png"_s);
    {
        QFile out(onDisk);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pngBytes(QSize(8, 8)));
    }
    SarnAssetItem fromPath = imageItem(u"path"_s);
    fromPath.url = onDisk;
    SarnAssetItem urlDataOnly = imageItem(u"urlData"_s);
    urlDataOnly.url = dataURL(pngBytes(QSize(6, 3)), u"image/png"_s);
    SarnAssetItem svg(u"vector"_s, u"svg"_s, {}, u"v.svg"_s, u"image/svg+xml"_s, 10,
                      dataURL("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'>"
                              "<rect width='10' height='20' fill='blue'/></svg>",
                              u"image/svg+xml"_s)
                          .toUtf8());

    auto catalog = std::make_shared<SarnAssetPreviewCatalog>();
    catalog->setItems(
        {imageItem(u"big photo"_s, dataURL(pngBytes(QSize(400, 200)), u"image/png"_s)),
         imageItem(u"absurd"_s, dataURL(absurdBitmapHeader(40000, 40000), u"image/bmp"_s)),
         imageItem(u"tooWide"_s, dataURL(absurdBitmapHeader(33000, 2), u"image/bmp"_s)), fromPath,
         urlDataOnly, svg});
    SarnAssetPreviewProvider provider(catalog);

    struct Row
    {
        const char *name;
        QString id;
        QSize requested;
        QSize expected; // 0 x 0: no picture
    };
    const Row rows[] = {
        {"coversTheRequestKeepingProportions", u"big%20photo"_s, QSize(84, 84), QSize(168, 84)},
        {"fullSizeWithoutARequest", u"big%20photo"_s, QSize(), QSize(400, 200)},
        {"neverEnlarged", u"urlData"_s, QSize(84, 84), QSize(6, 3)},
        {"absurdPixelCount", u"absurd"_s, QSize(84, 84), QSize(0, 0)},
        {"absurdSide", u"tooWide"_s, QSize(), QSize(0, 0)},
        {"localPathNeverRead", u"path"_s, QSize(84, 84), QSize(0, 0)},
        {"unknownItem", u"nothing"_s, QSize(84, 84), QSize(0, 0)},
        {"svgDrawnAtTheRequest", u"vector"_s, QSize(40, 40), QSize(40, 80)},
    };
    for (const Row &row : rows) {
        const QImage image = served(provider, row.id, row.requested);
        EXPECT_EQ(image.size(), row.expected) << row.name;
    }
}

// A drawing that names a picture on this machine is drawn without it; one that carries its
// picture inline keeps it.
TEST(AssetPreviewProvider, drawsSvgWithoutPicturesItWouldReadFromDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString onDisk = dir.filePath(u"secret.png"_s);
    ASSERT_TRUE(red.save(onDisk));
    const auto drawing = [](const QString &href) {
        QByteArray text("<svg xmlns='http://www.w3.org/2000/svg' "
                        "xmlns:xlink='http://www.w3.org/1999/xlink' width='8' height='8'>"
                        "<image width='8' height='8' xlink:href='");
        text.append(href.toUtf8());
        text.append("'/></svg>");
        return text;
    };
    const auto svgItem = [&](const QString &id, const QString &href) {
        return SarnAssetItem(id, u"svg"_s, {}, id + u".svg"_s, u"image/svg+xml"_s, 10,
                             dataURL(drawing(href), u"image/svg+xml"_s).toUtf8());
    };
    auto catalog = std::make_shared<SarnAssetPreviewCatalog>();
    catalog->setItems({svgItem(u"disk"_s, onDisk),
                       svgItem(u"fileURL"_s, QUrl::fromLocalFile(onDisk).toString()),
                       svgItem(u"inline"_s, dataURL(pngBytes(QSize(8, 8)), u"image/png"_s))});
    SarnAssetPreviewProvider provider(catalog);

    for (const QString &id : {u"disk"_s, u"fileURL"_s}) {
        const QImage image = served(provider, id, QSize(8, 8));
        ASSERT_FALSE(image.isNull()) << qPrintable(id);
        EXPECT_EQ(image.pixelColor(4, 4).alpha(), 0) << qPrintable(id) << " drew the file";
    }
    EXPECT_GT(served(provider, u"inline"_s, QSize(8, 8)).pixelColor(4, 4).alpha(), 0);
}

// A drawing under a picture's label is no picture: it is never handed to a reader that would
// follow it to the file it names (here a pipe, which would hold the reader for good).
TEST(AssetPreviewProvider, neverDecodesADrawingLabelledAsAPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(u"photo.png"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QByteArray drawing =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='8' height='8'><image width='8' height='8' xlink:href='" +
        pipe.toUtf8() + "'/></svg>";
    const SarnAssetItem item = imageItem(u"labelled"_s, dataURL(drawing, u"image/png"_s));
    auto decoding =
        std::async(std::launch::async, [&] { return sarn::decodeAssetPreview(item, QSize(8, 8)); });
    const bool finished = decoding.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!finished) {
        // Release the reader so that the test can end.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_TRUE(finished) << "the preview opened the pipe the drawing names";
    EXPECT_EQ(decoding.get(), std::nullopt);
}

TEST(AssetPreviewProvider, isRegisteredOnceUnderItsSchemeAndFollowsTheAssetState)
{
    QQmlEngine engine;
    sarn::test::SidebarRequestLog window;
    SidebarMediaModel model(window);
    model.registerImageProvider(&engine);
    model.registerImageProvider(&engine);
    auto *provider = dynamic_cast<SarnAssetPreviewProvider *>(engine.imageProvider(u"sarnasset"_s));
    ASSERT_TRUE(provider);

    EXPECT_TRUE(served(*provider, u"fresh"_s, QSize()).isNull());
    model.setAssetState(
        SarnAssetState(u"single-image"_s, u"none"_s, 1,
                       {imageItem(u"fresh"_s, dataURL(pngBytes(QSize(4, 4)), u"image/png"_s))}));
    EXPECT_EQ(served(*provider, u"fresh"_s, QSize()).size(), QSize(4, 4));
}

} // namespace
