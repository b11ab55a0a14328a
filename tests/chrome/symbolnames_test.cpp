/*
 * Checks that symbol names lead to icon files that exist, and that those icons are painted in a
 * requested colour. The names are followed from the lookup to a resource path, then to a rendered
 * image, and last through the item that paints them. Pixels are inspected directly, by two helpers
 * that scan a whole image. Names without an icon have to end quietly at each of these stages: an
 * empty path, a null image, an untouched canvas.
 */
#include <chrome/symbolnames.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only fully opaque pixels count, since the blended ones along a smooth edge carry mixed colours.
// QColor::rgb() reports an alpha of 255, so the colour passed in must be opaque too, as qRgb()
// makes it.
bool hasPaintedPixel(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            if (pixel.alpha() == 255 && pixel.rgb() == colour)
                return true;
        }
    }
    return false;
}

// Looks at alpha alone: a pixel of any colour counts as blank while it is fully transparent.
bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(SymbolNames, mapEveryNameTheViewsUseOntoAShippedIcon)
{
    const QStringList required{u"square.and.arrow.down"_s,
                               u"doc.badge.plus"_s,
                               u"icloud.and.arrow.up"_s,
                               u"externaldrive"_s,
                               u"folder"_s,
                               u"clock.arrow.circlepath"_s,
                               u"doc"_s,
                               u"xmark.circle"_s,
                               u"app.badge"_s,
                               u"chevron.left.forwardslash.chevron.right"_s,
                               u"curlybraces"_s,
                               u"camera.fill"_s,
                               u"record.circle"_s,
                               u"gearshape"_s,
                               u"aspectratio"_s,
                               u"grid"_s,
                               u"arrow.clockwise"_s,
                               u"slider.horizontal.3"_s,
                               u"paintpalette"_s,
                               u"circle.lefthalf.filled"_s,
                               u"sun.max"_s,
                               u"textformat"_s,
                               u"textformat.abc.dottedunderline"_s,
                               u"dot.radiowaves.left.and.right"_s,
                               u"exclamationmark.triangle.fill"_s,
                               u"arrow.up.left.and.arrow.down.right"_s,
                               u"exclamationmark.triangle"_s,
                               u"person.fill"_s,
                               u"checkmark"_s,
                               u"xmark"_s,
                               u"minus"_s,
                               u"arrow.down.right.and.arrow.up.left"_s,
                               u"sparkles"_s,
                               u"icloud"_s,
                               u"book.closed"_s,
                               u"gearshape.fill"_s,
                               u"wrench.and.screwdriver"_s,
                               u"square.grid.2x2"_s,
                               u"ellipsis"_s,
                               u"play.fill"_s,
                               u"envelope"_s};
    // An empty path ends the test at once, while a path to a file that does not exist is reported
    // and the loop goes on to the next name.
    for (const QString &name : required) {
        const QString path = sarn::symbolResourcePath(name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // The whole list is checked as well, so a name beyond the required ones cannot point to an
    // absent file or be listed twice.
    const QStringList known = sarn::knownSymbolNames();
    for (const QString &name : known) {
        EXPECT_TRUE(QFile::exists(sarn::symbolResourcePath(name))) << name.toStdString();
        EXPECT_EQ(known.count(name), 1) << name.toStdString();
    }
}

TEST(SymbolNames, paintKnownSymbolsInTheGivenColourAndUnknownOnesNotAtAll)
{
    const QImage folder = sarn::renderSymbol(u"folder"_s, QColor(255, 0, 0), QSize(32, 32));
    ASSERT_FALSE(folder.isNull());
    EXPECT_TRUE(hasPaintedPixel(folder, qRgb(255, 0, 0)));
    EXPECT_FALSE(hasPaintedPixel(folder, qRgb(0x2e, 0x34, 0x36)));

    EXPECT_TRUE(sarn::symbolResourcePath(u"no.such.symbol"_s).isEmpty());
    EXPECT_TRUE(sarn::renderSymbol(u"no.such.symbol"_s, Qt::red, QSize(32, 32)).isNull());
    // A known name with an empty size gives a null image too, so a null image alone does not tell
    // that the name is unknown.
    EXPECT_TRUE(sarn::renderSymbol(u"folder"_s, Qt::red, QSize(0, 0)).isNull());

    // The first element spells out std::pair because the braced ones after it give the compiler no
    // type to deduce.
    for (const auto &[name, painted] :
         {std::pair{u"gearshape"_s, true}, {u""_s, false}, {u"no.such.symbol"_s, false}}) {
        SymbolIcon icon;
        icon.setSize(QSizeF(24, 24));
        icon.setName(name);
        icon.setColor(Qt::blue);
        EXPECT_EQ(icon.isKnown(), painted) << name.toStdString();
        QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Without this fill the blank check would read
        // leftovers.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter);
        // Painting is finished before the canvas is read.
        painter.end();
        EXPECT_EQ(isBlank(canvas), !painted) << name.toStdString();
    }
}
