// What the user really did on the canvas, as the window saw it: the secondary button pressed on
// the canvas (or the menu key pressed while the window has the keyboard). A context menu the page
// asks for opens only right after such a press: a tool can post the page's report by itself, but
// it cannot press the user's mouse button.
#pragma once

#include <platform/eventfilterattachment.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class QQuickItem;
class QQuickWindow;

// Where the overlay popovers learn of real presses; each press opens one menu at most.
class SecondaryPressSource
{
public:
    virtual ~SecondaryPressSource() = default;
    // Whether such a press came a moment ago, and it has not been taken yet.
    virtual bool takeRecentSecondaryPress() = 0;
};

class CanvasPressWatch : public QObject, public SecondaryPressSource
{
    Q_OBJECT

public:
    // How long after the press the page's report may come: the press goes through the page's
    // process and its script first, slow on a loaded machine.
    static constexpr std::chrono::milliseconds freshness{2000};

    explicit CanvasPressWatch(EditorClock &clock, QObject *parent = nullptr);

    // Presses over this item (the canvas), in its window; a later item replaces it.
    void watch(QQuickItem *canvas);
    bool takeRecentSecondaryPress() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);

    EditorClock &m_clock;
    QPointer<QQuickItem> m_canvas;
    EventFilterAttachment<QQuickWindow> m_window{*this};
    std::optional<std::chrono::steady_clock::time_point> m_pressedAt;
};
