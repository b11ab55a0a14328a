// The appearance of the whole application: the stored appearance mode, or the desktop's scheme
// when the mode follows it, applied as the application's palette so that every window and
// control takes it the moment it changes. The one object the windows ask whether the interface
// is dark.
#pragma once

#include <QObject>
#include <QPalette>

class SarnDesktopColorScheme;
class SarnPreferencesStore;

class SarnAppAppearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)

public:
    // The process's one instance over the shared store and the desktop's scheme; made before
    // the first window shows, so that it opens in the stored appearance.
    static SarnAppAppearance &shared();

    // Both must outlive the appearance.
    SarnAppAppearance(const SarnPreferencesStore &preferences,
                      const SarnDesktopColorScheme &desktop, QObject *parent = nullptr);

    bool isDark() const { return m_isDark; }

    // The palette of a light or a dark interface; `systemPalette` stands when it already is one.
    static QPalette interfacePalette(bool dark, const QPalette &systemPalette);

Q_SIGNALS:
    void isDarkChanged();

private:
    bool effectiveDark() const;
    void update();

    const SarnPreferencesStore &m_preferences;
    const SarnDesktopColorScheme &m_desktop;
    // The palette the platform gave, before this object changed it.
    const QPalette m_systemPalette;
    bool m_isDark = false;
};
