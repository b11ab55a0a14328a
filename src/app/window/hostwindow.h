// How the main window's host window is styled for the open document, as plain values the window
// applies: its title and the file it stands for, a title bar that shows no title and lets the
// content reach under it, the window buttons moved into the top bar, the spacer-only toolbar
// that gives the title bar its height, and the size limits of the home screen and the editor.
// A frameless window draws its own buttons and title bar, so "represented file" becomes the
// path handed to QWindow::setFilePath and the toolbar becomes the top strip's description.
#pragma once

#include "mainwindowsettings.h"

#include <document/sarndocument.h>
#include <export/standaloneconfiguration.h>
#include <settings/storedpreferences.h>

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class MainWindowState;

enum class SarnHostWindowToolbarStyle { UnifiedCompact };

// One item of the title-bar toolbar.
struct SarnHostWindowToolbarItem
{
    QString identifier;
    bool isBordered = false;
    QSizeF size;         // laid out at exactly this size
    bool isClear = true; // draws nothing

    bool operator==(const SarnHostWindowToolbarItem &) const = default;
};

// The toolbar whose only, invisible item gives the title bar the height of a compact unified
// toolbar, and the placement of the window buttons inside that bar.
struct SarnUnifiedTitleBarToolbar
{
    static constexpr double spacerHeight = 1;
    static constexpr double spacerWidth = 0.1;
    // Added to each window button's own x.
    static constexpr double lightHorizontalInset = 19;
    // The buttons' centre line, below the top of the window's content.
    static constexpr double lightVerticalCenterFromTop = 41;
    // Buttons closer than this to their place, in both directions, are left alone.
    static constexpr double buttonTolerance = 0.5;

    static QString toolbarIdentifier() { return QStringLiteral("SarnUnifiedTitleBarToolbar"); }
    static QString spacerIdentifier() { return QStringLiteral("SarnUnifiedTitleBarSpacer"); }

    static QStringList defaultItemIdentifiers() { return {spacerIdentifier()}; }
    static QStringList allowedItemIdentifiers() { return {spacerIdentifier()}; }
    // The spacer for its identifier; none for any other.
    static std::optional<SarnHostWindowToolbarItem> item(const QString &identifier);

    // Where a button whose unmoved x is `nativeX` belongs (y down; `contentTop` is the y of the
    // content's top edge in the same coordinates).
    static QPointF windowButtonOrigin(double nativeX, double contentTop, double buttonHeight);
    // The origin to move a button at `current` to; none when it is within the tolerance of its
    // place or the window is in full screen.
    static std::optional<QPointF> windowButtonMove(QPointF current, QPointF target,
                                                   bool isFullScreen);
};

struct SarnHostWindowButtons
{
    bool isVisible = true;
    bool isEnabled = true;
    double opacity = 1;
    double horizontalInset = SarnUnifiedTitleBarToolbar::lightHorizontalInset;
    double verticalCenterFromTop = SarnUnifiedTitleBarToolbar::lightVerticalCenterFromTop;

    bool operator==(const SarnHostWindowButtons &) const = default;
};

struct SarnHostWindowConfiguration
{
    SarnAppearanceMode appearance = SarnAppearanceMode::Auto;
    // The local file the window stands for; none in standalone mode, on the home screen and for
    // gallery and cloud documents.
    std::optional<QString> representedFilePath;
    QString title;
    bool showsTitle = false;
    bool isTitleBarTransparent = true;
    bool hasTitleBarSeparator = false;
    bool hasFullSizeContentView = true;
    bool isMovableByWindowBackground = false;
    SarnHostWindowButtons windowButtons;
    QString toolbarIdentifier = SarnUnifiedTitleBarToolbar::toolbarIdentifier();
    QList<SarnHostWindowToolbarItem> toolbarItems;
    SarnHostWindowToolbarStyle toolbarStyle = SarnHostWindowToolbarStyle::UnifiedCompact;
    bool showsToolbarBaselineSeparator = false;
    bool allowsToolbarCustomization = false;
    // Hidden in full screen, where the buttons are not moved either.
    bool isToolbarVisible = true;
    QSizeF minimumSize;
    QSizeF maximumSize;

    bool operator==(const SarnHostWindowConfiguration &) const = default;

    // The home screen's minimum window and content size.
    static constexpr QSizeF homeMinimumSize{SarnMainWindowSettings::homeMinWidth,
                                            SarnMainWindowSettings::homeMinHeight};
    // The largest size a window takes: no upper limit.
    static QSizeF unlimitedSize();

    static SarnHostWindowConfiguration
    make(const std::optional<SarnDocument> &document,
         const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration,
         SarnAppearanceMode effectiveAppearanceMode, QSizeF minimumEditorWindowSize,
         bool isWindowFullScreen);
    // The same, from the window's state and its derived settings.
    static SarnHostWindowConfiguration fromWindow(const MainWindowState &state,
                                                  const SarnMainWindowSettings &settings);

    // The standalone app's name; else the open document's title followed by " — Sarn.Kelm", or
    // "Sarn.Kelm" alone without one.
    static QString
    hostWindowTitle(const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration,
                    const std::optional<SarnDocument> &document);

    // The frame of a window grown so that its content is at least `minimumSize` (the home
    // minimum on the home screen, the editor's with a document), centred where the old frame
    // was; none when the content is within 0.5 of that already. `frameMargins` is what the
    // window system adds around the content.
    static std::optional<QRectF> grownFrame(QSizeF contentSize, QSizeF minimumSize,
                                            const QRectF &frame, const QMarginsF &frameMargins);
};
