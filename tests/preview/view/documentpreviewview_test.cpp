// The preview view, rendered in a window: the cover image where the document embeds one, and
// otherwise the notice and the document's text. Each rendering is saved as <case>.png in the
// working folder for a look by eye.
#include <preview/view/documentpreviewmodel.h>
#include <preview/view/previewcoverimage.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Sarn_PreviewPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture cover: 16 x 9 pixels, orange on the left half, teal on the right.
const QColor coverLeft(0xff, 0x7a, 0x1a);
const QColor coverRight(0x1a, 0xb0, 0xa0);
const QColor windowColor(0x1c, 0x1c, 0x1e);

QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("SARN_TEST_FIXTURES") + u"/preview/"_s + name;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solidImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(coverLeft);
    return image;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    for (const int shift : {24, 16, 8, 0})
        bytes.append(static_cast<char>((value >> shift) & 0xff));
}

void appendChunk(QByteArray &png, const QByteArray &typeAndData)
{
    appendBigEndian(png, static_cast<quint32>(typeAndData.size() - 4));
    png.append(typeAndData);
    appendBigEndian(png, crc32(typeAndData));
}

// A well-formed PNG start whose header claims the given size, followed by a few bytes of
// pixel data: readers learn the size without decoding anything.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header("IHDR");
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlacing
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, header);
    appendChunk(png, QByteArray("IDAT\x78\x9c\x63\x00\x00", 9));
    return png;
}

bool near(const QColor &seen, const QColor &wanted)
{
    return qAbs(seen.red() - wanted.red()) <= 3 && qAbs(seen.green() - wanted.green()) <= 3 &&
           qAbs(seen.blue() - wanted.blue()) <= 3;
}

qsizetype countPixels(const QImage &image, const QRect &area, auto &&matches)
{
    qsizetype count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (matches(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

QRect sceneRect(const QQuickItem *item, qreal ratio)
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect();
}

} // namespace

TEST(DocumentPreviewCover, decodesSaneImagesAndRefusesAbsurdOrUnreadableOnes)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QSize size; // a null image's 0 x 0 when refused
    } cases[] = {
        {"a small PNG", encoded(solidImage(16, 9), "PNG"), QSize(16, 9)},
        {"a JPEG", encoded(solidImage(40, 30), "JPEG"), QSize(40, 30)},
        {"a WebP image", encoded(solidImage(20, 10), "WEBP"), QSize(20, 10)},
        {"a PNG as long as the limit allows",
         encoded(solidImage(sarn::kMaximumCoverSide, 1), "PNG"), QSize(sarn::kMaximumCoverSide, 1)},
        {"a PNG one pixel longer than the limit",
         encoded(solidImage(1, sarn::kMaximumCoverSide + 1), "PNG"), QSize(0, 0)},
        {"a PNG header claiming 100000 x 100000 pixels", pngClaiming(100000, 100000), QSize(0, 0)},
        {"a format no cover may have", encoded(solidImage(16, 9), "BMP"), QSize(0, 0)},
        {"bytes that are no image", QByteArray("not an image"), QSize(0, 0)},
        {"no bytes", QByteArray(), QSize(0, 0)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QImage image = sarn::decodeCoverImage(row.bytes).value_or(QImage());
        EXPECT_EQ(image.size(), row.size);
    }
}

TEST(DocumentPreviewModel, announcesAChangeOnlyForADifferentDocument)
{
    SarnDocument document = SarnDocument::contentsOf(
        QUrl::fromLocalFile(fixturePath(u"with-cover.sarn"_s)), SarnDocumentSource::local());
    DocumentPreviewModel model;
    QSignalSpy changes(&model, &DocumentPreviewModel::changed);

    model.setDocument(document);
    model.setDocument(document);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.image().size(), QSize(16, 9));

    model.setDocument(document.withText(u"{}"_s));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(model.hasImage());
    EXPECT_EQ(model.title(), u"with-cover.sarn"_s);
}

struct ViewCase
{
    const char *name;
    QString fixture;
    bool showsCover;
    QString title;
    QString dimensions;
};

void PrintTo(const ViewCase &row, std::ostream *out)
{
    *out << row.name;
}

class DocumentPreviewView : public testing::TestWithParam<ViewCase>
{};

TEST_P(DocumentPreviewView, showsTheHeaderAndEitherTheCoverOrTheNoticeWithTheText)
{
    const ViewCase &row = GetParam();
    const SarnDocument document = SarnDocument::contentsOf(
        QUrl::fromLocalFile(fixturePath(row.fixture)), SarnDocumentSource::local());
    DocumentPreviewModel model;
    model.setDocument(document);

    QQuickView view;
    view.setColor(windowColor);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // Where the module's resources live (searched by default only from Qt 6.5 on).
    view.engine()->addImportPath(u"qrc:/qt/qml"_s);
    view.setInitialProperties({{u"preview"_s, QVariant::fromValue(&model)}});
    view.setSource(QUrl(u"qrc:/qt/qml/Sarn/Preview/DocumentPreviewView.qml"_s));
    ASSERT_EQ(view.status(), QQuickView::Ready)
        << (view.errors().isEmpty() ? std::string()
                                    : view.errors().first().toString().toStdString());
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QImage shot = view.grabWindow();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromLatin1(row.name) + u".png"_s);
    const qreal ratio = shot.devicePixelRatio();

    QQuickItem *root = view.rootObject();
    auto item = [&](const char *name) {
        auto *found = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    QQuickItem *title = item("previewTitle");
    QQuickItem *dimensions = item("previewDimensions");
    QQuickItem *fileName = item("previewFileName");
    QQuickItem *frame = item("previewImageFrame");
    QQuickItem *notice = item("previewNotice");
    QQuickItem *panel = item("previewTextPanel");
    auto *cover = root->findChild<PreviewCoverImage *>(u"previewImage"_s);
    ASSERT_TRUE(title && dimensions && fileName && frame && notice && panel && cover);

    // Without a title of its own the document shows its file name twice.
    EXPECT_EQ(title->property("text").toString(), row.title);
    EXPECT_EQ(fileName->property("text").toString(), document.displayName);
    EXPECT_EQ(dimensions->isVisible(), !row.dimensions.isEmpty());
    EXPECT_EQ(dimensions->property("text").toString(), row.dimensions);
    auto isLight = [](const QColor &color) { return color.lightness() > 140; };
    EXPECT_GT(countPixels(shot, sceneRect(title, ratio), isLight), 0) << "the title is drawn";

    EXPECT_EQ(frame->isVisible(), row.showsCover);
    EXPECT_EQ(notice->isVisible(), !row.showsCover);
    EXPECT_EQ(panel->isVisible(), !row.showsCover);
    auto isCover = [](const QColor &color) { return near(color, coverLeft); };
    if (row.showsCover) {
        // The 16:9 cover fills the frame's width, centred, both halves in their colours.
        const QRectF fitted = cover->mapRectToScene(cover->fittedRect());
        EXPECT_NEAR(fitted.width(), frame->width(), 0.5);
        EXPECT_NEAR(fitted.center().y(), frame->mapToScene(frame->boundingRect().center()).y(),
                    0.5);
        const QPointF left(fitted.left() + fitted.width() / 4, fitted.center().y());
        const QPointF right(fitted.left() + fitted.width() * 3 / 4, fitted.center().y());
        EXPECT_TRUE(near(shot.pixelColor((left * ratio).toPoint()), coverLeft));
        EXPECT_TRUE(near(shot.pixelColor((right * ratio).toPoint()), coverRight));
    } else {
        EXPECT_EQ(countPixels(shot, shot.rect(), isCover), 0) << "no cover is drawn";
        EXPECT_GT(countPixels(shot, sceneRect(notice, ratio), isLight), 0) << "the notice is drawn";
        EXPECT_GT(countPixels(shot, sceneRect(panel, ratio), isLight), 0) << "the text is drawn";
        EXPECT_EQ(root->findChild<QQuickItem *>(u"previewText"_s)->property("text").toString(),
                  QString::fromUtf8(document.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentPreviewView,
                         testing::Values(ViewCase{"with_cover", u"with-cover.sarn"_s, true,
                                                  u"Orbit Study"_s, u"1920 x 1080"_s},
                                         ViewCase{"without_cover", u"without-cover.sarn"_s, false,
                                                  u"without-cover.sarn"_s, u"1280 x 720"_s},
                                         ViewCase{"unreadable_cover", u"unreadable-cover.sarn"_s,
                                                  false, u"Broken Cover"_s, QString()}),
                         [](const testing::TestParamInfo<ViewCase> &param) {
                             return std::string(param.param.name);
                         });

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
