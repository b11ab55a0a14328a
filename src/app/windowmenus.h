// The command menus of one main window: made from the window's commands, its settings and the
// recent files once per change however many readers ask, as plain values for the shortcuts and as
// the list models the menu bar shows, which take each change in place.
#pragma once

#include "commandtargetwindow.h"

#include <app/shell/commandmenus.h>
#include <app/shell/menulistmodel.h>

#include <QList>
#include <QVariantList>

#include <optional>

class LiveWindowSettings;
class SarnPreferencesStore;
class WindowCommandRegistry;

class WindowMenus
{
public:
    struct Sources
    {
        const WindowCommandRegistry &commands;
        const LiveWindowSettings &settings;
        const SarnPreferencesStore &preferences;
        // While the menus address the window, they show its save values.
        const CommandTargetWindow &window;
        // Empty when the run has an account service; otherwise why its commands are off.
        QString accountUnavailableReason;
        // The File menu opens tool packages (a standalone view in the player).
        bool opensToolPackages = false;
    };

    // The model is a child of modelParent.
    WindowMenus(Sources sources, QObject *modelParent);

    // The inputs changed: the next read makes the menus again, and a model once read takes them.
    void invalidate();
    QVariantList variant() const;
    SarnMenuListModel *model() const;

private:
    const QList<SarnMenu> &values() const;

    Sources m_sources;
    mutable std::optional<QList<SarnMenu>> m_values;
    mutable std::optional<QVariantList> m_variant;
    SarnMenuListModel *m_model;
    mutable bool m_modelFilled = false;
};
