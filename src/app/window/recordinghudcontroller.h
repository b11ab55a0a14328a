// The small floating panel shown while a screen recording runs: the running time, the frame
// rate and a stop button. This object is its state; the main window's QML draws the panel from it
// (a frameless tool window near the bottom of the screen that never takes the focus).
#pragma once

#include <QObject>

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

Q_SIGNALS:
    void shownChanged();
    void stopRequested();

private:
    bool m_isShown = false;
    int m_framesPerSecond = 30;
};
