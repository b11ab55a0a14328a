// The resolution badge under the canvas: the pills "1920x1080px" (a button that opens the
// resolution popover) and "60fps", and the popover's drafts. The size is the custom output size
// while the resolution is custom, else the renderer's last report; without one the badge shows
// nothing and its popover cannot open. The drafts reach the document only through the window's
// automatic and custom resolution operations.
#pragma once

#include <editor/canvas/resolutiondrafts.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QString>

#include <optional>

class MainWindowSettingsSource;
class MainWindowState;

// The window's render resolution operations, each one undo step when it changes anything.
class RenderResolutionRequests
{
public:
    virtual ~RenderResolutionRequests() = default;

    // Back to the size of the view, the ratio in force before custom mode selected again.
    virtual void applyAutoRenderResolution() = 0;
    // Width and height arrive within 1...4000.
    virtual void applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked) = 0;
};

class ResolutionBadge : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool hasSize READ hasSize NOTIFY badgeChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY badgeChanged)
    Q_PROPERTY(QString sizeAccessibleName READ sizeAccessibleName NOTIFY badgeChanged)
    Q_PROPERTY(QString framesPerSecondText READ framesPerSecondText NOTIFY badgeChanged)
    Q_PROPERTY(QString framesPerSecondAccessibleName READ framesPerSecondAccessibleName NOTIFY badgeChanged)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(ResolutionDrafts *drafts READ drafts CONSTANT)
    // clang-format on

public:
    // All must outlive the badge.
    ResolutionBadge(MainWindowState &state, const MainWindowSettingsSource &settings,
                    RenderResolutionRequests &requests, EditorClock &clock,
                    QObject *parent = nullptr);

    std::optional<SarnRenderSize> size() const;
    bool hasSize() const { return size().has_value(); }
    QString sizeText() const;
    QString sizeAccessibleName() const;
    QString framesPerSecondText() const;
    QString framesPerSecondAccessibleName() const;
    static QString toolTip();
    bool isPresented() const;
    // Closing the popover (Escape, a click elsewhere).
    Q_INVOKABLE void dismiss();
    ResolutionDrafts *drafts() const { return m_drafts; }

    // A click on the size pill: opens or closes the popover.
    Q_INVOKABLE void tap();
    // The menu command: with a size known, closes the grid popover and opens this one, with fresh
    // drafts.
    void present();

Q_SIGNALS:
    void badgeChanged();
    void presentedChanged();

private:
    void updateDraftInputs();
    void presentedDidChange();

    MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    ResolutionDrafts *m_drafts = nullptr;
};
