// The create panel's living backdrop (Sarn.Home's HomeTextureBackground): the blobs' simulation
// stepped on a fixed frame, drawn on a worker thread at the quality the app chose, and shown
// scaled to the panel once the first picture is ready. It sees the window's pointer over the
// whole panel without ever taking an event, so whatever lies on it keeps working. Drops are the
// window's own drop target's, which covers this panel too.
#pragma once

#include "hometexturefield.h"
#include "hometexturepointergate.h"
#include "hometexturequality.h"
#include "hometexturesimulation.h"

#include <platform/eventfilterattachment.h>

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class HomeTextureBackground : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // clang-format off
    Q_PROPERTY(bool isDark READ isDark WRITE setIsDark NOTIFY isDarkChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    // False until the first picture is drawn: nothing shows before it.
    Q_PROPERTY(bool hasFirstFrame READ hasFirstFrame NOTIFY hasFirstFrameChanged)
    // "full", "half", "still", or "off" when the run asked for no backdrop.
    Q_PROPERTY(QString quality READ qualityName NOTIFY qualityChanged)
    // Whether it draws frames now: not while hidden (another page, an open document), minimised,
    // or a still picture.
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY isAnimatingChanged)
    // Pictures drawn so far.
    Q_PROPERTY(int framesShown READ framesShown NOTIFY framesShownChanged)
    // clang-format on

public:
    explicit HomeTextureBackground(QQuickItem *parent = nullptr);
    ~HomeTextureBackground() override;

    bool isDark() const { return m_isDark; }
    void setIsDark(bool isDark);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool hasFirstFrame() const { return m_hasFirstFrame; }
    QString qualityName() const;
    int framesShown() const { return m_framesShown; }
    bool isAnimating() const { return m_ticker.isActive(); }

    // Where a blob is now, in this item's coordinates, where the blobs last saw the pointer, and
    // the blob the pointer holds (-1 for none): what the window's tests watch.
    Q_INVOKABLE QPointF blobCentre(int index) const;
    Q_INVOKABLE QPointF seenPointer() const
    {
        return {m_simulation.pointerX(), m_simulation.pointerY()};
    }
    Q_INVOKABLE int grabbedBlob() const { return m_simulation.grabbedIndex(); }

Q_SIGNALS:
    void isDarkChanged();
    void cornerRadiusChanged();
    void hasFirstFrameChanged();
    void qualityChanged();
    void framesShownChanged();
    void isAnimatingChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Drawn
    {
        QImage image;
        double milliseconds = 0;
    };

    void watchWindow(QQuickWindow *window);
    void updateRunning();
    bool isShown() const;
    void tick();
    void requestDraw();
    void startDraw();
    void drawFinished();
    void judge(double milliseconds);
    void observePointer(const QEvent *event);
    void flushPointer();
    void apply(const HomeTexturePointerGate::Outcome &outcome);
    void scheduleFlush();

    HomeTextureSimulation m_simulation;
    HomeTexturePointerGate m_pointer;
    QElapsedTimer m_clock;
    double m_simulatedUntil = 0;
    QTimer m_ticker;
    // Sends the move the gate held back once it is due.
    QTimer m_pointerFlush;
    QFutureWatcher<Drawn> m_draw;
    // Something changed while a picture was being drawn: one more follows it.
    bool m_isRedrawWanted = false;
    QImage m_image;
    bool m_isImageNew = false;
    QPointer<QQuickWindow> m_window;
    // On the window while the texture is on.
    EventFilterAttachment<QQuickWindow> m_windowEvents{*this};
    std::optional<HomeTextureQuality> m_quality;
    // The quality the run fixed, which no measurement changes.
    std::optional<HomeTextureQuality> m_forcedQuality;
    bool m_isOff = false;
    // The drawing times of the frames since the rung was last judged.
    std::vector<double> m_judged;
    bool m_isDark = true;
    qreal m_cornerRadius = 0;
    bool m_hasFirstFrame = false;
    int m_framesShown = 0;
};
