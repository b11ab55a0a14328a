// The media views in an off-screen window: an asset field on its own, and the panel with the
// camera and asset cards. Clicks and drops reach the window's requests; warnings are failures.
#include "sidebarrequestlog.h"
#include "sidebarviewcards.h"
#include "support/eventloopwait.h"
#include "support/quickitems.h"

#include <editor/sidebar/sidebarpaneldata.h>
#include <editor/sidebar/sidebarpanelmodel.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace mediaview_test {

using namespace Qt::Literals::StringLiterals;

using sarn::test::findItem;

QStringList *collectedWarnings = nullptr;

void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && collectedWarnings)
        collectedWarnings->append(message);
}

SarnControl assetControl(const QString &key, const QString &kind)
{
    SarnControl control;
    control.key = key;
    control.label = key + u" label"_s;
    control.type = u"asset"_s;
    control.assetKind = kind;
    return control;
}

QString pngDataURL()
{
    QImage image(QSize(8, 8), QImage::Format_RGB32);
    image.fill(Qt::green);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return u"data:image/png;base64,"_s + QString::fromLatin1(buffer.data().toBase64());
}

SarnAssetItem item(const QString &id, const QString &kind, const QString &dataUrl = {})
{
    return SarnAssetItem(id, kind, {}, id + u".file"_s, u"image/png"_s, 2048, dataUrl.toUtf8());
}

// One asset field in a window of its own.
const char *fieldHost = R"(
import QtQuick
import Sarn.Sidebar

Item {
    id: root
    required property SidebarPanelModel panelModel
    required property var control
    AssetField {
        x: 16
        y: 16
        width: 280
        panelModel: root.panelModel
        control: root.control
    }
}
)";

class SidebarMediaViews : public testing::Test, public sarn::test::SidebarRequestLog
{
protected:
    void SetUp() override
    {
        collectedWarnings = &m_warnings;
        m_previousHandler = qInstallMessageHandler(collectWarning);
        SidebarPanelInputs inputs;
        inputs.containerWidth = 1200;
        m_model.setInputs(inputs);
    }

    void TearDown() override
    {
        m_view.reset();
        qInstallMessageHandler(m_previousHandler);
        collectedWarnings = nullptr;
        EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
    }

    bool showView(const QUrl &source, const QVariantMap &properties)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(312, 720);
        m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
        m_model.media()->registerImageProvider(m_view->engine());
        m_view->setInitialProperties(properties);
        m_view->setSource(source);
        if (m_view->status() != QQuickView::Ready)
            return false;
        m_view->show();
        return QTest::qWaitForWindowExposed(m_view.get());
    }

    // Shows one asset field of the control (also made the panel's only shown asset control).
    bool showField(const SarnControl &control)
    {
        m_model.media()->setAssetControls({control});
        if (!m_dir.isValid())
            return false;
        QFile host(m_dir.filePath(u"FieldHost.qml"_s));
        if (!host.open(QIODevice::WriteOnly))
            return false;
        host.write(fieldHost);
        host.close();
        return showView(QUrl::fromLocalFile(host.fileName()),
                        {{u"panelModel"_s, QVariant::fromValue(&m_model)},
                         {u"control"_s, sarn::sidebarControlRow(control)}});
    }

    bool showPanel(const QList<SarnSidebarCard> &cards)
    {
        QSet<QString> expanded;
        for (const SarnSidebarCard &card : cards)
            expanded.insert(card.id);
        m_model.setSectionList(sarn::test::sectionListFor(cards, expanded));
        return showView(QUrl(u"qrc:/qt/qml/Sarn/Sidebar/ControlsSidebarPanel.qml"_s),
                        {{u"model"_s, QVariant::fromValue(&m_model)}});
    }

    // The named item once it is shown and its middle can take the pointer (cards open with an
    // animation, and their bodies clip).
    QQuickItem *find(const QString &name, QQuickItem *within = nullptr)
    {
        QQuickItem *found = nullptr;
        sarn::test::waitUntil(
            [&] {
                found = findItem(within ? within : m_view->rootObject(), name);
                return found && found->isVisible() && found->width() > 0 && reachable(found);
            },
            5000);
        return found;
    }

    bool reachable(QQuickItem *item)
    {
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QQuickItem *outer = item->parentItem(); outer; outer = outer->parentItem()) {
            if (outer->clip() && !outer->contains(outer->mapFromScene(middle)))
                return false;
        }
        return true;
    }

    QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void click(const QString &name, QQuickItem *within = nullptr)
    {
        QQuickItem *item = find(name, within);
        ASSERT_TRUE(item) << name.toStdString();
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(item));
    }

    QString text(const QString &name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : u"<missing>"_s;
    }

    // A file-manager drop of the files onto the named item.
    void dropFiles(const QString &name, const QList<QUrl> &urls)
    {
        QQuickItem *target = find(name);
        ASSERT_TRUE(target) << name.toStdString();
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = centre(target);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &drop);
    }

    SidebarPanelModel m_model{requests()};
    std::unique_ptr<QQuickView> m_view;
    QTemporaryDir m_dir;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(SidebarMediaViews, anEmptyFieldPicksOnClickAndTakesOnlyFilesOfItsKindByDrop)
{
    ASSERT_TRUE(showField(assetControl(u"Logo"_s, u"image-set"_s)));
    EXPECT_EQ(text(u"assetEmptyTitle"_s), u"Add images"_s);
    click(u"assetDropZone"_s);
    dropFiles(u"assetDropZone"_s,
              {QUrl::fromLocalFile(u"/tmp/notes.txt"_s), QUrl::fromLocalFile(u"/tmp/a.png"_s)});
    dropFiles(u"assetDropZone"_s, {QUrl(u"https://example.com/b.png"_s)});
    EXPECT_EQ(requestLog,
              (QStringList{u"pick field Logo 0 replace"_s, u"load Logo a.png replace"_s}));
}

TEST_F(SidebarMediaViews, anImageSetShowsTilesRemovesByIndexAndAddsThroughItsAddTile)
{
    m_model.media()->setAssetState(
        SarnAssetState(u"none"_s, u"none"_s, 1, {},
                       {{u"logo"_s, SarnAssetFieldState(u"logo"_s, u"image-set"_s, {}, {}, 0,
                                                        {item(u"a"_s, u"image"_s, pngDataURL()),
                                                         item(u"b"_s, u"image"_s)})}}));
    ASSERT_TRUE(showField(assetControl(u"Logo"_s, u"image-set"_s)));
    QQuickItem *tileB = find(u"assetTile:b"_s);
    ASSERT_TRUE(tileB);
    // The embedded picture shows; the item without content shows the placeholder.
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return findItem(find(u"assetTile:a"_s), u"picture"_s)->isVisible(); }, 5000));
    EXPECT_TRUE(findItem(tileB, u"placeholder"_s)->isVisible());

    // A set's tiles do not replace; their remove buttons remove their own item.
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(tileB));
    QTest::mouseMove(m_view.get(), centre(tileB));
    QQuickItem *remove = findItem(tileB, u"assetTileRemove"_s);
    ASSERT_TRUE(remove);
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(remove));
    click(u"assetAddTile"_s);
    dropFiles(u"assetTile:a"_s, {QUrl::fromLocalFile(u"/tmp/c.webp"_s)});
    EXPECT_EQ(requestLog, (QStringList{u"remove field Logo 1"_s, u"pick field Logo 2 append"_s,
                                       u"load Logo c.webp append"_s}));
}

TEST_F(SidebarMediaViews, anAudioCardPlaysClearsAndFollowsTheRendererUnlessScrubbed)
{
    m_model.media()->setAssetState(
        SarnAssetState(u"none"_s, u"none"_s, 1, {},
                       {{u"song"_s, SarnAssetFieldState(u"song"_s, u"audio"_s, {}, {}, 0,
                                                        {item(u"s"_s, u"audio"_s)})}}));
    ASSERT_TRUE(showField(assetControl(u"Song"_s, u"audio"_s)));
    EXPECT_EQ(text(u"assetCardTitle"_s), u"s.file"_s);
    EXPECT_EQ(text(u"assetCardSubtitle"_s),
              u"Audio · "_s + item(u"s"_s, u"audio"_s).formattedSize());
    EXPECT_EQ(text(u"audioPosition"_s), u"0:00"_s);
    EXPECT_EQ(text(u"audioLength"_s), u"--:--"_s);
    EXPECT_FALSE(findItem(m_view->rootObject(), u"assetAddToSet"_s)->isVisible());

    click(u"assetPlay"_s);
    click(u"assetReplace"_s);
    click(u"assetClear"_s);
    EXPECT_EQ(requestLog, (QStringList{u"playback Song toggle"_s, u"pick field Song 1 replace"_s,
                                       u"clear field Song"_s}));

    m_model.media()->setPlaybackStates(
        {{u"Song"_s, SarnAssetPlaybackState(u"Song"_s, true, 61, 125.9)}});
    EXPECT_EQ(text(u"audioPosition"_s), u"1:01"_s);
    EXPECT_EQ(text(u"audioLength"_s), u"2:05"_s);

    // Held on the slider's middle, a report does not move it; after release it does again.
    requestLog.clear();
    QQuickItem *slider = find(u"audioSlider"_s);
    ASSERT_TRUE(slider);
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, centre(slider));
    const double held = slider->property("value").toDouble();
    EXPECT_NEAR(held, 125.9 / 2, 125.9 / 8);
    m_model.media()->setPlaybackStates(
        {{u"Song"_s, SarnAssetPlaybackState(u"Song"_s, true, 10, 125.9)}});
    EXPECT_EQ(slider->property("value").toDouble(), held);
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, centre(slider));
    // A seek on the press and one on the release, each with its time.
    ASSERT_EQ(requestLog.size(), 2);
    for (const QString &request : std::as_const(requestLog)) {
        ASSERT_TRUE(request.startsWith(u"playback Song seek "_s)) << request.toStdString();
        bool isNumber = false;
        request.section(u' ', 3).toDouble(&isNumber);
        EXPECT_TRUE(isNumber) << request.toStdString();
    }
    m_model.media()->setPlaybackStates(
        {{u"Song"_s, SarnAssetPlaybackState(u"Song"_s, false, 20, 125.9)}});
    EXPECT_EQ(text(u"audioPosition"_s), u"0:20"_s);
    EXPECT_EQ(slider->property("value").toDouble(), 20);
}

TEST_F(SidebarMediaViews, theCameraCardTogglesTheCameraAndFeedAndLocksTheButtonWhileStarting)
{
    SarnWebcamState camera(SarnWebcamCapability{true, {}, {}, u"user"_s, false, false, false});
    m_model.media()->setWebcamState(camera);
    ASSERT_TRUE(showPanel(
        {{SarnSidebarCard::webcamID(), u"Camera"_s, SarnSidebarCard::Kind::Webcam, false, {}}}));
    EXPECT_EQ(text(u"cameraStatusText"_s), u"Camera off"_s);
    EXPECT_EQ(text(u"cameraButtonTitle"_s), u"Turn on"_s);
    click(u"cameraButton"_s);
    click(u"cameraFeedSwitch"_s);
    // The switch shows the stored value, which only the window changes.
    EXPECT_FALSE(find(u"cameraFeedSwitch"_s)->property("checked").toBool());

    camera.busy = true;
    camera.active = true;
    m_model.media()->setWebcamState(camera);
    EXPECT_EQ(text(u"cameraStatusText"_s), u"Starting camera"_s);
    EXPECT_EQ(text(u"cameraButtonTitle"_s), u"Turn off"_s);
    EXPECT_TRUE(find(u"cameraStatusProgress"_s));
    click(u"cameraButton"_s);
    click(u"cameraFeedSwitch"_s);
    EXPECT_EQ(requestLog, (QStringList{u"toggle camera"_s, u"toggle feed"_s, u"toggle feed"_s}));
}

TEST_F(SidebarMediaViews, theAssetCardPicksByModeAndRemovesClearsAndPlays)
{
    const SarnSidebarCard assets{
        SarnSidebarCard::assetsID(), u"Assets"_s, SarnSidebarCard::Kind::Assets, false, {}};
    m_model.media()->setAssetState(
        SarnAssetState(u"multi-image"_s, u"none"_s, 1,
                       {item(u"a"_s, u"image"_s, pngDataURL()), item(u"b"_s, u"image"_s)}));
    ASSERT_TRUE(showPanel({assets}));
    click(u"assetModeButton:0"_s);
    click(u"assetModeButton:1"_s);
    click(u"assetSetAddTile"_s);
    click(u"assetClearSet"_s);
    QQuickItem *thumbnail = find(u"assetThumbnail:b"_s);
    ASSERT_TRUE(thumbnail);
    QTest::mouseMove(m_view.get(), centre(thumbnail));
    click(u"assetThumbnailRemove"_s, thumbnail);
    EXPECT_EQ(requestLog,
              (QStringList{u"pick multi-image append"_s, u"pick multi-image replace"_s,
                           u"pick multi-image append"_s, u"clear assets"_s, u"remove asset 1"_s}));

    // One video of several: its thumbnail removes that item only, and it plays.
    requestLog.clear();
    m_model.media()->setAssetState(SarnAssetState(
        u"video"_s, u"none"_s, 2, {item(u"v"_s, u"video"_s), item(u"w"_s, u"video"_s)}));
    click(u"assetPlayPause"_s);
    QQuickItem *single = find(u"assetThumbnail:v"_s);
    ASSERT_TRUE(single);
    QTest::mouseMove(m_view.get(), centre(single));
    click(u"assetThumbnailRemove"_s, single);
    click(u"assetModeButton:0"_s);
    EXPECT_EQ(requestLog,
              (QStringList{u"toggle playback"_s, u"remove asset 0"_s, u"pick video replace"_s}));

    m_model.media()->setLoading(true, -1);
    requestLog.clear();
    click(u"assetModeButton:0"_s);
    EXPECT_TRUE(requestLog.isEmpty());
}

} // namespace mediaview_test
