/*
 * Decides whether the interface is dark from the stored mode and the desktop's preference, and
 * applies a matching palette to the whole application. A change in either source runs update(),
 * which works the answer out anew and acts only when it differs. The choice of palette starts from
 * the copy of the platform's palette taken at construction, not from the one in force, which may
 * already be a replacement.
 */
#include "appappearance.h"

#include <platform/desktopcolorscheme.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QGuiApplication>

SarnAppAppearance &SarnAppAppearance::shared()
{
    // The desktop's answer is made first: it reads the platform's palette as its fallback.
    SarnDesktopColorScheme &desktop = SarnDesktopColorScheme::shared();
    // Made on the first call, which must come after the QGuiApplication is constructed, since the
    // platform's palette is read then.
    static SarnAppAppearance appearance(SarnPreferencesStore::shared(), desktop);
    return appearance;
}

SarnAppAppearance::SarnAppAppearance(const SarnPreferencesStore &preferences,
                                     const SarnDesktopColorScheme &desktop, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_desktop(desktop)
    , m_systemPalette(QGuiApplication::palette())
{
    connect(&preferences, &SarnPreferencesStore::appearanceModeRawValueChanged, this,
            &SarnAppAppearance::update);
    connect(&desktop, &SarnDesktopColorScheme::prefersDarkChanged, this,
            &SarnAppAppearance::update);
    // The first state is set directly and not through update(): m_isDark starts as false, so a
    // light start would return early there and leave a dark platform palette in place.
    m_isDark = effectiveDark();
    QGuiApplication::setPalette(interfacePalette(m_isDark, m_systemPalette));
}

QPalette SarnAppAppearance::interfacePalette(bool dark, const QPalette &systemPalette)
{
    // Lightness runs from 0 to 255, and below 128 counts as dark. A system window colour of 2a2b2f
    // has a lightness of about 44: asked for dark, the system palette is returned whole; asked for
    // light, the light set below is built.
    if ((systemPalette.color(QPalette::Window).lightness() < 128) == dark)
        return systemPalette;
    QPalette palette;
    // Inactive windows get the active colours, so the interface keeps its look when it loses the
    // focus; only disabled controls differ.
    const auto set = [&palette](QPalette::ColorRole role, const QColor &active,
                                const QColor &disabled) {
        palette.setColor(QPalette::Active, role, active);
        palette.setColor(QPalette::Inactive, role, active);
        palette.setColor(QPalette::Disabled, role, disabled);
    };
    // Both branches set the same roles, so that a switch leaves none in the colours of the other
    // look. A role added to one branch belongs in the other too.
    if (dark) {
        set(QPalette::Window, QColor(0x2a, 0x2b, 0x2f), QColor(0x2a, 0x2b, 0x2f));
        set(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2), QColor(0x80, 0x80, 0x80));
        set(QPalette::Base, QColor(0x1e, 0x1f, 0x22), QColor(0x26, 0x27, 0x2a));
        set(QPalette::AlternateBase, QColor(0x32, 0x33, 0x37), QColor(0x32, 0x33, 0x37));
        set(QPalette::Text, QColor(0xf2, 0xf2, 0xf2), QColor(0x80, 0x80, 0x80));
        set(QPalette::Button, QColor(0x3a, 0x3b, 0x40), QColor(0x30, 0x31, 0x35));
        set(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf2), QColor(0x80, 0x80, 0x80));
        set(QPalette::ToolTipBase, QColor(0x3a, 0x3b, 0x40), QColor(0x3a, 0x3b, 0x40));
        set(QPalette::ToolTipText, QColor(0xf2, 0xf2, 0xf2), QColor(0x80, 0x80, 0x80));
        set(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90), QColor(0x70, 0x70, 0x70));
        set(QPalette::Highlight, QColor(0x3d, 0x8b, 0xfd), QColor(0x50, 0x50, 0x50));
        set(QPalette::HighlightedText, Qt::white, QColor(0xa0, 0xa0, 0xa0));
        set(QPalette::Light, QColor(0x50, 0x51, 0x56), QColor(0x50, 0x51, 0x56));
        set(QPalette::Midlight, QColor(0x44, 0x45, 0x4a), QColor(0x44, 0x45, 0x4a));
        set(QPalette::Mid, QColor(0x24, 0x25, 0x28), QColor(0x24, 0x25, 0x28));
        set(QPalette::Dark, QColor(0x18, 0x19, 0x1b), QColor(0x18, 0x19, 0x1b));
        set(QPalette::Shadow, Qt::black, Qt::black);
        set(QPalette::Link, QColor(0x6c, 0xa8, 0xff), QColor(0x60, 0x80, 0xa0));
    } else {
        set(QPalette::Window, QColor(0xef, 0xef, 0xf0), QColor(0xef, 0xef, 0xf0));
        set(QPalette::WindowText, QColor(0x1c, 0x1c, 0x1e), QColor(0x9a, 0x9a, 0x9a));
        set(QPalette::Base, Qt::white, QColor(0xf4, 0xf4, 0xf4));
        set(QPalette::AlternateBase, QColor(0xf6, 0xf6, 0xf6), QColor(0xf6, 0xf6, 0xf6));
        set(QPalette::Text, QColor(0x1c, 0x1c, 0x1e), QColor(0x9a, 0x9a, 0x9a));
        set(QPalette::Button, QColor(0xf6, 0xf6, 0xf7), QColor(0xec, 0xec, 0xed));
        set(QPalette::ButtonText, QColor(0x1c, 0x1c, 0x1e), QColor(0x9a, 0x9a, 0x9a));
        set(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc), QColor(0xff, 0xff, 0xdc));
        set(QPalette::ToolTipText, Qt::black, QColor(0x9a, 0x9a, 0x9a));
        set(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80), QColor(0xa0, 0xa0, 0xa0));
        set(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6), QColor(0xc0, 0xc0, 0xc0));
        set(QPalette::HighlightedText, Qt::white, QColor(0xf0, 0xf0, 0xf0));
        set(QPalette::Light, Qt::white, Qt::white);
        set(QPalette::Midlight, QColor(0xe3, 0xe3, 0xe3), QColor(0xe3, 0xe3, 0xe3));
        set(QPalette::Mid, QColor(0xb8, 0xb8, 0xb8), QColor(0xb8, 0xb8, 0xb8));
        set(QPalette::Dark, QColor(0x9f, 0x9f, 0x9f), QColor(0x9f, 0x9f, 0x9f));
        set(QPalette::Shadow, QColor(0x76, 0x76, 0x76), QColor(0x76, 0x76, 0x76));
        set(QPalette::Link, QColor(0x1f, 0x6f, 0xd0), QColor(0x80, 0x90, 0xa0));
    }
    return palette;
}

bool SarnAppAppearance::effectiveDark() const
{
    // The desktop's answer is the starting value, which Auto keeps and the other modes override:
    // with a dark desktop and the mode Light the result is false.
    bool dark = m_desktop.prefersDark();
    switch (sarn::appearanceModeFromStored(m_preferences.appearanceModeRawValue())) {
    case SarnAppearanceMode::Light:
        dark = false;
        break;
    case SarnAppearanceMode::Dark:
        dark = true;
        break;
    case SarnAppearanceMode::Auto:
        break;
    }
    return dark;
}

void SarnAppAppearance::update()
{
    const bool dark = effectiveDark();
    // A trigger need not change the result: under the mode Light the desktop may turn dark and the
    // answer stays false. Returning here spares the windows a new palette and the listeners an
    // empty signal.
    if (dark == m_isDark)
        return;
    // The flag and the palette are both set before the signal, so a slot that reads either finds
    // the new look.
    m_isDark = dark;
    QGuiApplication::setPalette(interfacePalette(dark, m_systemPalette));
    Q_EMIT isDarkChanged();
}
