// The small floating panel shown while a screen recording runs: the running time, the frame
// rate and a stop button. This object is its state and its place; the main window's QML draws the
// panel from it (a frameless tool window near the bottom of the main window's screen that never
// takes the focus).
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWindow;

namespace sarn {

// Where a panel of this size goes on a screen whose usable area (QScreen::availableGeometry, in
// the desktop's coordinates, panels and docks left out) is `available`: centred across it, its
// bottom 30 px above the area's bottom, and never outside the area; a panel larger than the area
// keeps to its top-left corner.
QPoint recordingHUDPosition(const QRect &available, const QSize &size);

} // namespace sarn

class SarnRecordingHUDController : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool isShown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(int framesPerSecond READ framesPerSecond NOTIFY shownChanged)
    // clang-format on

public:
    using QObject::QObject;

    bool isShown() const { return m_isShown; }
    int framesPerSecond() const { return m_framesPerSecond; }

    // Does nothing while shown: the first showing's rate stays until close().
    void show(int framesPerSecond);
    // Harmless when not shown.
    void close();

    // The panel's stop button; the recording it stops closes the panel.
    Q_INVOKABLE void requestStop();

    // The text of the running time: whole minutes (never wrapped into hours) and seconds.
    Q_INVOKABLE static QString elapsedText(double seconds);

    // The panel's top-left corner on the screen that shows `window` (the main window; the
    // primary screen without one), from that screen's usable area alone: with several screens
    // the panel stays on the one being recorded.
    Q_INVOKABLE static QPoint placement(QWindow *window, const QSize &size);

Q_SIGNALS:
    void shownChanged();
    void stopRequested();

private:
    bool m_isShown = false;
    int m_framesPerSecond = 30;
};
