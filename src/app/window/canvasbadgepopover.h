// Which badge under the canvas shows its popover: the grid's options or the resolution's, never
// both. The badges present and dismiss through it; another document closes it.
#pragma once

#include <QObject>

class CurrentSession;

class CanvasBadgePopover : public QObject
{
    Q_OBJECT

public:
    enum class Shown { None, GridOptions, Resolution };

    explicit CanvasBadgePopover(CurrentSession &current, QObject *parent = nullptr);

    Shown shown() const { return m_shown; }
    // Shows this one, closing the other.
    void show(Shown popover);
    // Closes this one, if it shows.
    void close(Shown popover);

Q_SIGNALS:
    void shownChanged();

private:
    void setShown(Shown popover);

    Shown m_shown = Shown::None;
};
