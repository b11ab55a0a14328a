/*
 * Decides where the three window buttons lie, which one a point belongs to, how each looks and
 * what it does to its window. The free functions hold the logic and take their input as arguments;
 * the WindowControls methods feed them the shared constants and convert results for QML, where
 * buttons are plain numbers. A number from forwardedButton() can go straight into perform(), where
 * buttonAt() turns it into a button. A separate test tells whether a press lies in the drag region
 * and outside its exclusions.
 */
#include "windowcontrols.h"

#include <QVariantMap>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order must match windowControlButtonFrames(): frame 0 is the close button. Numbers outside 0
// ... 2 give no button.
std::optional<SarnWindowControlButton> buttonAt(int index)
{
    switch (index) {
    case 0:
        return SarnWindowControlButton::Close;
    case 1:
        return SarnWindowControlButton::Minimize;
    case 2:
        return SarnWindowControlButton::Zoom;
    default:
        return std::nullopt;
    }
}

} // namespace

namespace sarn {

QList<QRectF> windowControlButtonFrames()
{
    const double top = (windowControlClusterSize.height() - windowControlButtonDiameter) / 2;
    QList<QRectF> frames;
    for (int i = 0; i < 3; ++i)
        frames.append(QRectF(i * windowControlButtonStep, top, windowControlButtonDiameter,
                             windowControlButtonDiameter));
    return frames;
}

QRectF windowControlHitArea(QSizeF clusterSize)
{
    return QRectF(QPointF(0, 0), clusterSize).marginsAdded(windowControlHitSlop);
}

// Tries three things in order: a point outside the grown cluster hits nothing, one inside a grown
// button frame picks that button, and one in a gap goes to a button by its share of the width.
std::optional<int> forwardedWindowControlIndex(QPointF point, QSizeF clusterSize,
                                               const QList<QRectF> &buttonFrames)
{
    // Closed rectangles: a click on the grown edge still counts.
    const auto holds = [](const QRectF &rect, QPointF p) {
        return p.x() >= rect.left() && p.x() <= rect.right() && p.y() >= rect.top() &&
               p.y() <= rect.bottom();
    };
    if (!holds(windowControlHitArea(clusterSize), point) || buttonFrames.isEmpty())
        return std::nullopt;
    // Where grown frames overlap, the lower index wins.
    for (qsizetype i = 0; i < buttonFrames.size(); ++i) {
        if (holds(buttonFrames[i].marginsAdded(windowControlHitSlop), point))
            return int(i);
    }
    // Written as a negation so that a NaN width stops here too, not just zero or less.
    if (!(clusterSize.width() > 0))
        return std::nullopt;
    const qsizetype count = buttonFrames.size();
    // Truncated towards zero, then clamped: the slop left of the first button picks the first.
    const double share = std::trunc(double(count) * point.x() / clusterSize.width());
    // With three buttons and a width of 60, x = 45 gives 2.25 and picks 2; x = 62, in the
    // right-hand slop, gives 3.1, is cut to 3 and clamped to 2.
    return int(std::clamp(share, 0.0, double(count - 1)));
}

QColor windowControlButtonColor(SarnWindowControlButton button)
{
    switch (button) {
    case SarnWindowControlButton::Close:
        return QColor(0xff, 0x5f, 0x57);
    case SarnWindowControlButton::Minimize:
        return QColor(0xfe, 0xbc, 0x2e);
    case SarnWindowControlButton::Zoom:
        return QColor(0x28, 0xc8, 0x40);
    }
    // Reached only by a value that is none of the enumerators; the result is an invalid colour.
    return {};
}

// The names must be keys of symbolTable, or they resolve to no icon. Zoom shows what a click would
// do: inward arrows when maximised, outward ones otherwise.
QString windowControlSymbolName(SarnWindowControlButton button, bool isMaximized)
{
    switch (button) {
    case SarnWindowControlButton::Close:
        return u"xmark"_s;
    case SarnWindowControlButton::Minimize:
        return u"minus"_s;
    case SarnWindowControlButton::Zoom:
        return isMaximized ? u"arrow.down.right.and.arrow.up.left"_s
                           : u"arrow.up.left.and.arrow.down.right"_s;
    }
    return {};
}

void performWindowControl(SarnWindowControlButton button, QWindow *window)
{
    if (!window)
        return;
    switch (button) {
    case SarnWindowControlButton::Close:
        // Only a request: the window's close event can still refuse it.
        window->close();
        break;
    case SarnWindowControlButton::Minimize:
        window->showMinimized();
        break;
    case SarnWindowControlButton::Zoom:
        // The window's own state decides between restoring and maximising, not the isMaximized
        // flag that chose the symbol.
        if (window->windowStates().testFlag(Qt::WindowMaximized))
            window->showNormal();
        else
            window->showMaximized();
        break;
    }
}

bool dragRegionTakesPress(QPointF point, QSizeF bounds, QSizeF excludedTopLeadingSize,
                          QRectF excludedRect)
{
    const bool inside = point.x() >= 0 && point.y() >= 0 && point.x() <= bounds.width() &&
                        point.y() <= bounds.height();
    if (!inside)
        return false;
    const double w = excludedTopLeadingSize.width();
    const double h = excludedTopLeadingSize.height();
    // The size checks matter because edges count as inside: an empty 0 × 0 exclusion would
    // otherwise still claim the point (0, 0).
    const bool excluded = w > 0 && h > 0 && point.x() <= w && point.y() <= h;
    const bool over =
        excludedRect.width() > 0 && excludedRect.height() > 0 && excludedRect.contains(point);
    return !excluded && !over;
}

} // namespace sarn

QSizeF HomeWindowControlPill::size()
{
    return {sarn::windowControlClusterSize.width() + 2 * horizontalPadding, height};
}

QVariantList WindowControls::buttonFrames() const
{
    QVariantList frames;
    for (const QRectF &frame : sarn::windowControlButtonFrames())
        frames.append(frame);
    return frames;
}

int WindowControls::fadeDuration() const
{
    return int(std::lround(sarn::windowControlFadeDuration * 1000));
}

QVariantMap WindowControls::pill() const
{
    using Pill = HomeWindowControlPill;
    // QML reads these by key, so a renamed key yields undefined there rather than an error.
    return {{u"width"_s, Pill::size().width()},
            {u"height"_s, Pill::height},
            {u"horizontalPadding"_s, Pill::horizontalPadding},
            {u"fillOpacity"_s, Pill::fillOpacity},
            {u"tintOpacity"_s, Pill::tintOpacity},
            {u"shadeOpacity"_s, Pill::shadeOpacity},
            {u"strokeOpacity"_s, Pill::strokeOpacity},
            {u"shadowOpacity"_s, Pill::shadowOpacity},
            {u"shadowRadius"_s, Pill::shadowRadius},
            {u"shadowOffsetY"_s, Pill::shadowOffsetY}};
}

// -1 stands for no button; perform() then does nothing, and buttonColor() and buttonSymbol()
// return an invalid colour and an empty name.
int WindowControls::forwardedButton(QPointF point) const
{
    return sarn::forwardedWindowControlIndex(point, sarn::windowControlClusterSize,
                                             sarn::windowControlButtonFrames())
        .value_or(-1);
}

QColor WindowControls::buttonColor(int button) const
{
    const auto which = buttonAt(button);
    return which ? sarn::windowControlButtonColor(*which) : QColor();
}

QString WindowControls::buttonSymbol(int button, bool isMaximized) const
{
    const auto which = buttonAt(button);
    return which ? sarn::windowControlSymbolName(*which, isMaximized) : QString();
}

void WindowControls::perform(int button, QWindow *window) const
{
    if (const auto which = buttonAt(button))
        sarn::performWindowControl(*which, window);
}

bool WindowControls::dragRegionTakesPress(QPointF point, QSizeF bounds,
                                          QSizeF excludedTopLeadingSize, QRectF excludedRect) const
{
    // The sarn:: prefix is needed: the bare name would find this method first and call itself
    // without end.
    return sarn::dragRegionTakesPress(point, bounds, excludedTopLeadingSize, excludedRect);
}
