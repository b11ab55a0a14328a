/*
 * Computes how the host window should look from the window's state, and the geometry of its
 * buttons and frame. fromWindow gathers the inputs and hands them to make, which fills one plain
 * value with the title, file path, toolbar items and size limits. The code returns values and
 * touches no real window. windowButtonOrigin gives a target that windowButtonMove can compare with
 * a button's current place, and an absent result from windowButtonMove or grownFrame means nothing
 * has to change.
 */
#include "hostwindow.h"

#include "mainwindowstate.h"

#include <editor/session/editorsession.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

std::optional<SarnHostWindowToolbarItem> SarnUnifiedTitleBarToolbar::item(const QString &identifier)
{
    // An unknown identifier yields none and make skips it, so an identifier added to the default
    // list appears only once it is described here too.
    if (identifier != spacerIdentifier())
        return std::nullopt;
    return SarnHostWindowToolbarItem{identifier, false, QSizeF(spacerWidth, spacerHeight), true};
}

QPointF SarnUnifiedTitleBarToolbar::windowButtonOrigin(double nativeX, double contentTop,
                                                       double buttonHeight)
{
    // The inset is added to whatever x comes in, so passing an already moved x would shift the
    // button by another 19 on each call. With nativeX 7, contentTop 0 and height 14 the origin is
    // (26, 34), as 41 - 7 = 34.
    return {nativeX + lightHorizontalInset,
            contentTop + lightVerticalCenterFromTop - buttonHeight / 2};
}

std::optional<QPointF> SarnUnifiedTitleBarToolbar::windowButtonMove(QPointF current, QPointF target,
                                                                    bool isFullScreen)
{
    if (isFullScreen)
        return std::nullopt;
    // Both axes must be within the tolerance, limit included: an offset of (0.5, 0) leaves the
    // button alone, (1, 0) moves it.
    if (std::abs(current.x() - target.x()) <= buttonTolerance &&
        std::abs(current.y() - target.y()) <= buttonTolerance)
        return std::nullopt;
    return target;
}

QSizeF SarnHostWindowConfiguration::unlimitedSize()
{
    // The largest size Qt lets a window take.
    constexpr double largest = (1 << 24) - 1;
    return {largest, largest};
}

SarnHostWindowConfiguration SarnHostWindowConfiguration::make(
    const std::optional<SarnDocument> &document,
    const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration,
    SarnAppearanceMode effectiveAppearanceMode, QSizeF minimumEditorWindowSize,
    bool isWindowFullScreen)
{
    SarnHostWindowConfiguration configuration;
    configuration.appearance = effectiveAppearanceMode;
    if (!standaloneConfiguration && document) {
        const std::optional<QUrl> file = document->localFileURL();
        // toLocalFile returns an empty string for a URL that is no local file, so this check keeps
        // the path absent rather than present but empty.
        if (file && file->isLocalFile())
            configuration.representedFilePath = file->toLocalFile();
    }
    configuration.title = hostWindowTitle(standaloneConfiguration, document);
    for (const QString &identifier : SarnUnifiedTitleBarToolbar::defaultItemIdentifiers()) {
        if (const auto item = SarnUnifiedTitleBarToolbar::item(identifier))
            configuration.toolbarItems.append(*item);
    }
    // The items stay listed in full screen; just this flag changes.
    configuration.isToolbarVisible = !isWindowFullScreen;
    configuration.minimumSize = document ? minimumEditorWindowSize : homeMinimumSize;
    configuration.maximumSize = unlimitedSize();
    return configuration;
}

SarnHostWindowConfiguration
SarnHostWindowConfiguration::fromWindow(const MainWindowState &state,
                                        const SarnMainWindowSettings &settings)
{
    const SarnViewerSize editorMinimum = settings.minimumEditorWindowSize();
    return make(state.session().document(), settings.standaloneConfiguration,
                settings.effectiveAppearanceMode(),
                QSizeF(editorMinimum.width, editorMinimum.height),
                state.presentation().isWindowFullScreen());
}

QString SarnHostWindowConfiguration::hostWindowTitle(
    const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration,
    const std::optional<SarnDocument> &document)
{
    if (standaloneConfiguration)
        return standaloneConfiguration->appName;
    if (!document)
        return u"Sarn.Kelm"_s;
    // The desktop's own form, "document — application": Qt leaves a title that already ends
    // with the application's name as it is, so the name shows once.
    return document->displayTitle() + u" \u2014 Sarn.Kelm"_s;
}

std::optional<QRectF> SarnHostWindowConfiguration::grownFrame(QSizeF contentSize,
                                                              QSizeF minimumSize,
                                                              const QRectF &frame,
                                                              const QMarginsF &frameMargins)
{
    // expandedTo takes the larger value in each dimension, so the content never shrinks: 500 x 700
    // with a minimum of 609 x 600 becomes 609 x 700.
    const QSizeF target = contentSize.expandedTo(minimumSize);
    if (std::abs(target.width() - contentSize.width()) <= 0.5 &&
        std::abs(target.height() - contentSize.height()) <= 0.5)
        return std::nullopt;
    const QSizeF frameSize(target.width() + frameMargins.left() + frameMargins.right(),
                           target.height() + frameMargins.top() + frameMargins.bottom());
    // Keeping the centre spreads the growth over both sides. A 500 x 730 frame at (100, 100) that
    // grows to 609 x 730 has its centre at (350, 465) and moves to (45.5, 100).
    const QPointF origin = frame.center() - QPointF(frameSize.width(), frameSize.height()) / 2;
    return QRectF(origin, frameSize);
}
