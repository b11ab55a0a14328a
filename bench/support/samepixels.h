// Whether a floor's page shows what the application's window shows, at the same pixels: a picture
// of the place the tool is drawn in, taken of each side's window once it holds still, compared
// as the window tests compare pictures (support/picturelikeness.h). The tool is held still for
// it (support/heldstill.h: its clock stopped, its random numbers seeded), so two pictures taken
// apart in time can be alike. A floor that shows something else is not the same work: the run
// stops, leaving both pictures in the working folder.
#pragma once

#include "barepage.h"
#include "support/heldstill.h"
#include "support/picturelikeness.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace sarn::bench {

// The placement as one line of text, for a side in another process.
inline QString placementText(const CanvasPlacement &placement)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(placement.position.x(), 0, 'g', 17)
        .arg(placement.position.y(), 0, 'g', 17)
        .arg(placement.renderSize.width(), 0, 'g', 17)
        .arg(placement.renderSize.height(), 0, 'g', 17)
        .arg(placement.pixelRatio, 0, 'g', 17)
        .arg(placement.scale, 0, 'g', 17);
}

inline std::optional<CanvasPlacement> placementFromText(const QStringList &fields)
{
    if (fields.size() != 6)
        return std::nullopt;
    double values[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        values[i] = fields[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return CanvasPlacement{{values[0], values[1]}, {values[2], values[3]}, values[4], values[5]};
}

// Where the tool is in the window's scene.
inline QRect placeOf(const CanvasPlacement &placement)
{
    return QRectF(placement.position, placement.renderSize * placement.scale).toAlignedRect();
}

// A picture of the tool's place in the window, once two grabs in a row are alike.
inline QImage steadyPictureOf(QQuickWindow &window, const CanvasPlacement &placement)
{
    const QRect place = placeOf(placement);
    const sarn::test::PictureWait waited =
        sarn::test::waitForSteadyPicture([&] { return window.grabWindow().copy(place); }, 30000);
    if (!waited)
        qFatal("the tool's place never held still");
    return waited.picture;
}

// Whether the pictures are alike by the bounds the window tests hold a canvas and its export to.
inline bool alike(const sarn::test::PictureLikeness &likeness)
{
    return likeness.mean < 4 && likeness.worstTile < 12;
}

// A picture of the tool's place once it is like the reference (the other side's), or the last
// one taken when it never came to be within the time: a page settles in its own time (its
// picture decoded, its typeface in), and only what it shows once settled is compared.
inline QImage pictureLike(QQuickWindow &window, const CanvasPlacement &placement,
                          const QImage &reference, int timeoutMs = 30000)
{
    const QRect place = placeOf(placement);
    const sarn::test::PictureWait waited = sarn::test::waitForPicture(
        [&] { return window.grabWindow().copy(place); },
        [&](const QImage &picture) { return alike(sarn::test::likenessOf(reference, picture)); },
        timeoutMs);
    return waited.picture;
}

// The window a side of its own draws in: as large as the application's main window, and large
// enough for the tool's place.
inline QSize windowSizeFor(const CanvasPlacement &placement)
{
    const QRect place = placeOf(placement);
    return {std::max(1280, place.right() + 1), std::max(820, place.bottom() + 1)};
}

// A copy of the document file held still, with the values as its own, written beside it; its
// path.
inline QString heldStillCopy(const QString &document, const QString &copy,
                             const QJsonObject &values = {})
{
    QFile file(document);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(document));
    const std::optional<QString> text = sarn::test::heldStillText(file.readAll(), values, true);
    QFile out(copy);
    if (!text || !out.open(QIODevice::WriteOnly) || out.write(text->toUtf8()) < 0)
        qFatal("cannot hold %s still", qPrintable(document));
    return copy;
}

// The type poster as the two sides' pictures hold it, as the window tests do: its letters without
// their wave. The poster sizes its headline by measuring it, once before its first frame and again
// on a resize; waving, its letters measure 306.4 px at 100 px after a frame and 302.3 px before
// one, so a window whose last layout came before its first frame drew the headline 1.3 % larger
// than the floor did (mean difference 4.02; 1 run in 3 under load).
inline QJsonObject posterHeldStill()
{
    return {{QStringLiteral("wave"), false}};
}

// Stops the run when the floor's picture is not the application's; says how alike they are.
inline void requireSamePixels(const QImage &application, const QImage &floor, const QString &label)
{
    if (application.size() != floor.size())
        qFatal("%s: the floor draws %dx%d pixels, the window %dx%d", qPrintable(label),
               floor.width(), floor.height(), application.width(), application.height());
    const sarn::test::PictureLikeness likeness = sarn::test::likenessOf(application, floor);
    if (!alike(likeness)) {
        const QString base = QDir::current().filePath(QString(label).replace(u' ', u'-'));
        application.save(base + QStringLiteral("-window.png"));
        floor.save(base + QStringLiteral("-floor.png"));
        qFatal(
            "%s: the floor's page does not show what the window shows (%s); pictures in %s-*.png",
            qPrintable(label), likeness.text().c_str(), qPrintable(base));
    }
    std::printf("same pixels, %s: %dx%d, %s\n", qPrintable(label), application.width(),
                application.height(), likeness.text().c_str());
    std::fflush(stdout);
}

inline void requireSamePixels(const QString &applicationPicture, const QString &floorPicture,
                              const QString &label)
{
    const QImage application(applicationPicture);
    const QImage floor(floorPicture);
    if (application.isNull() || floor.isNull())
        qFatal("%s: a side took no picture", qPrintable(label));
    requireSamePixels(application, floor, label);
}

} // namespace sarn::bench
