/*
 * Looks up an icon file for a symbol name and draws it in one flat colour. symbolTable is the
 * single source: symbolResourcePath() searches it, knownSymbolNames() lists it, and renderSymbol()
 * loads the SVG behind the path and recolours it. SymbolIcon holds a name and a colour, schedules
 * a repaint when either changes, and stores no image, so paint() renders the SVG anew at device
 * resolution. An unknown name travels through as an empty path, then a null image, and ends with
 * nothing drawn.
 */
#include "symbolnames.h"

#include <QHash>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the table. Both views point at string literals, which live as long as the program, so
// the table owns and frees nothing.
struct SymbolEntry
{
    QStringView name;
    // Not unique: gearshape and gearshape.fill both lead to emblem-system, so a file can't be
    // mapped back to one name.
    QStringView file;
};

// Symbol name -> icon file (without ".svg") in resources/symbols. Where the icon set has no
// exact counterpart the closest metaphor stands in.
constexpr SymbolEntry symbolTable[] = {
    {u"airplayvideo", u"screen-shared"},
    {u"app.badge", u"software-update-available"},
    {u"archivebox.fill", u"package-x-generic"},
    {u"arrow.clockwise", u"view-refresh"},
    {u"arrow.counterclockwise", u"object-rotate-left"},
    {u"arrow.down.circle.fill", u"go-bottom"},
    {u"arrow.down.right.and.arrow.up.left", u"view-restore"},
    {u"arrow.down.to.line", u"go-bottom"},
    {u"arrow.left", u"go-previous"},
    {u"arrow.triangle.2.circlepath", u"emblem-synchronizing"},
    {u"arrow.triangle.2.circlepath.circle.fill", u"emblem-synchronizing"},
    {u"arrow.up.and.down.and.arrow.left.and.right", u"view-fullscreen"},
    {u"arrow.up.left.and.arrow.down.right", u"view-fullscreen"},
    {u"arrow.up.right.square", u"send-to"},
    {u"arrow.uturn.backward", u"edit-undo"},
    {u"aspectratio", u"zoom-fit-best"},
    {u"atom", u"applications-science"},
    {u"bolt.fill", u"thunderbolt"},
    {u"book.closed", u"accessories-dictionary"},
    {u"brain.head.profile", u"applications-science"},
    {u"camera.fill", u"camera-photo"},
    {u"checkmark", u"object-select"},
    {u"checkmark.circle", u"emblem-ok"},
    {u"checkmark.circle.fill", u"emblem-ok"},
    {u"chevron.down", u"pan-down"},
    {u"chevron.left", u"pan-start"},
    {u"chevron.left.forwardslash.chevron.right", u"utilities-terminal"},
    {u"chevron.right", u"pan-end"},
    {u"chevron.up", u"pan-up"},
    {u"chevron.up.chevron.down", u"pan-down"},
    {u"circle.dashed", u"emblem-synchronizing"},
    {u"circle.lefthalf.filled", u"preferences-desktop-appearance"},
    {u"clock", u"document-open-recent"},
    {u"clock.arrow.circlepath", u"document-open-recent"},
    {u"cloud.fill", u"weather-overcast"},
    {u"cube.transparent", u"package-x-generic"},
    {u"curlybraces", u"format-text-plaintext"},
    {u"cursorarrow", u"input-mouse"},
    {u"cursorarrow.click", u"input-mouse"},
    {u"display", u"video-display"},
    {u"doc", u"text-x-generic"},
    {u"doc.badge.plus", u"document-new"},
    {u"dot.radiowaves.left.and.right", u"network-wireless"},
    {u"ellipsis", u"view-more-horizontal"},
    {u"envelope", u"document-send"},
    {u"exclamationmark.triangle", u"dialog-warning"},
    {u"exclamationmark.triangle.fill", u"dialog-warning"},
    {u"externaldrive", u"drive-harddisk"},
    {u"externaldrive.fill", u"drive-harddisk"},
    {u"eye", u"view-reveal"},
    {u"eye.fill", u"view-reveal"},
    {u"eye.slash", u"view-conceal"},
    {u"eye.slash.fill", u"view-conceal"},
    {u"folder", u"folder"},
    {u"folder.badge.gearshape", u"folder-templates"},
    {u"folder.fill", u"folder"},
    {u"gamecontroller.fill", u"input-gaming"},
    {u"gearshape", u"emblem-system"},
    {u"gearshape.fill", u"emblem-system"},
    {u"grid", u"view-grid"},
    {u"hourglass", u"document-open-recent"},
    {u"icloud", u"weather-overcast"},
    {u"icloud.and.arrow.up", u"send-to"},
    {u"info.circle", u"dialog-information"},
    {u"iphone", u"phone"},
    {u"iphone.radiowaves.left.and.right", u"phone"},
    {u"line.3.horizontal", u"open-menu"},
    {u"link", u"insert-link"},
    {u"lock.fill", u"changes-prevent"},
    {u"lock.open.fill", u"changes-allow"},
    {u"magnifyingglass", u"system-search"},
    {u"minus", u"window-minimize"},
    {u"moon.fill", u"weather-clear-night"},
    {u"paintpalette", u"preferences-color"},
    {u"paintpalette.fill", u"preferences-color"},
    {u"pause.fill", u"media-playback-pause"},
    {u"pencil", u"document-edit"},
    {u"person.crop.circle.fill", u"avatar-default"},
    {u"person.fill", u"avatar-default"},
    {u"photo", u"image-x-generic"},
    {u"photo.fill", u"image-x-generic"},
    {u"photo.on.rectangle", u"image-x-generic"},
    {u"play.fill", u"media-playback-start"},
    {u"playpause.fill", u"media-playback-start"},
    {u"plus", u"list-add"},
    {u"plus.square.on.square", u"edit-copy"},
    {u"point.3.connected.trianglepath.dotted", u"insert-link"},
    {u"power", u"system-shutdown"},
    {u"qrcode", u"view-grid"},
    {u"record.circle", u"media-record"},
    {u"rectangle.inset.filled", u"display-projector"},
    {u"rectangle.on.rectangle", u"view-restore"},
    {u"scribble.variable", u"x-office-drawing"},
    {u"sidebar.leading", u"sidebar-show"},
    {u"sidebar.left", u"sidebar-show"},
    {u"sidebar.right", u"sidebar-show-right"},
    {u"slider.horizontal.3", u"preferences-other"},
    {u"sparkles", u"weather-clear"},
    {u"speaker.wave.2.fill", u"audio-volume-high"},
    {u"speedometer", u"thunderbolt"},
    {u"square.and.arrow.down", u"document-save"},
    {u"square.and.arrow.up", u"document-send"},
    {u"square.fill", u"media-playback-stop"},
    {u"square.grid.2x2", u"view-app-grid"},
    {u"square.stack.3d.up", u"x-office-drawing"},
    {u"stop.fill", u"media-playback-stop"},
    {u"sun.max", u"weather-clear"},
    {u"sun.max.fill", u"weather-clear"},
    {u"text.aligncenter", u"format-justify-center"},
    {u"text.alignleft", u"format-justify-left"},
    {u"text.alignright", u"format-justify-right"},
    {u"textformat", u"format-text-plaintext"},
    {u"textformat.abc.dottedunderline", u"format-text-plaintext"},
    {u"trash", u"user-trash"},
    {u"tray", u"folder"},
    {u"tv", u"tv"},
    {u"video", u"camera-video"},
    {u"video.fill", u"camera-video"},
    {u"waveform", u"audio-volume-high"},
    {u"wrench.and.screwdriver", u"applications-science"},
    {u"xmark", u"window-close"},
    {u"xmark.circle", u"process-stop"},
};

} // namespace

namespace sarn {

// Exact, case-sensitive match from the top of the table, so with a duplicate name the first row
// would win. "trash" becomes ":/sarn/symbols/user-trash.svg". The file itself isn't checked here;
// a resource that can't be loaded shows up only in renderSymbol().
QString symbolResourcePath(const QString &name)
{
    for (const SymbolEntry &entry : symbolTable) {
        if (entry.name == name)
            return u":/sarn/symbols/"_s + entry.file.toString() + u".svg"_s;
    }
    return {};
}

QStringList knownSymbolNames()
{
    QStringList names;
    for (const SymbolEntry &entry : symbolTable)
        names.append(entry.name.toString());
    // Sorted here, so callers don't depend on the order of the rows.
    std::sort(names.begin(), names.end());
    return names;
}

QImage renderSymbol(const QString &name, const QColor &color, QSize size)
{
    const QString path = symbolResourcePath(name);
    // A QSize is empty when either side is zero or negative, so a collapsed item stops here,
    // before the SVG is loaded or an image allocated.
    if (path.isEmpty() || size.isEmpty())
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. They must be cleared, because the recolouring below
    // keeps whatever alpha it finds and would tint leftovers.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Keep the icon's square proportions inside a non-square item.
    const QSizeF box = renderer.defaultSize().scaled(size, Qt::KeepAspectRatio).toSizeF();
    // Centred in the spare space: a square icon in 40 × 24 pixels gets a 24 × 24 box at x = (40 -
    // 24) / 2 = 8, y = 0.
    renderer.render(
        &painter,
        QRectF(QPointF((size.width() - box.width()) / 2, (size.height() - box.height()) / 2), box));
    // Symbolic icons are drawn in one dark grey: recolour every painted pixel, keep its alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already there: an edge pixel at half coverage
    // gets the colour at half strength, and empty pixels stay empty. A translucent colour thins
    // the icon further.
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace sarn

SymbolIcon::SymbolIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// Returning early on an equal name avoids a needless signal and repaint. The member is set before
// the signal, so handlers read the new name, and the new isKnown as well, which shares
// nameChanged.
void SymbolIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    update();
}

void SymbolIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    // Only asks for a repaint; the new colour shows once paint() is next called.
    update();
}

void SymbolIcon::paint(QPainter *painter)
{
    // An item outside a window has no pixel ratio to ask for and falls back to 1.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up so that the last partial pixel isn't lost: 15 units at a ratio of 1.25 are 18.75
    // pixels, rendered as 19.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    QImage image = sarn::renderSymbol(m_name, m_color, pixels);
    if (image.isNull())
        return;
    // Tells the painter that the image is denser than the item's units: at a ratio of 2, a 40
    // pixel image then covers 20 units rather than 40.
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QPointF(0, 0), image);
}
