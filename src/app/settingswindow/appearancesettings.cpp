/*
 * Puts the appearance preferences into the form the settings page shows and writes the user's
 * choices back. Getters pass the stored text through a FromStored function, which yields a mode
 * for whatever text is stored, while the choose methods use FromRawValue, which can refuse. A
 * choice goes to the store, whose signal comes back as changed and makes the page read again. Only
 * the colour picker's open state lives here.
 */
#include "appearancesettings.h"

#include <app/shell/appappearance.h>
#include <settings/editorbackgroundswatches.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

SarnAppearanceSettings::SarnAppearanceSettings(SarnPreferencesStore &preferences,
                                               const SarnAppAppearance &appearance, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_appearance(appearance)
{
    // The loop needs signals of one and the same type, because the braced list deduces a single
    // member pointer type. A preference read by a getter here but left out of the list would leave
    // the page showing its old value.
    for (auto signal : {&SarnPreferencesStore::appearanceModeRawValueChanged,
                        &SarnPreferencesStore::editorBackgroundModeRawValueChanged,
                        &SarnPreferencesStore::editorBackgroundCustomColorHexChanged})
        connect(&preferences, signal, this, &SarnAppearanceSettings::changed);
    // The default swatch and the marks follow the interface.
    connect(&appearance, &SarnAppAppearance::isDarkChanged, this, &SarnAppearanceSettings::changed);
}

QVariantList SarnAppearanceSettings::appearanceModes() const
{
    QVariantList modes;
    for (const SarnAppearanceMode mode : sarn::allAppearanceModes())
        modes.append(QVariantMap{{u"rawValue"_s, sarn::appearanceModeRawValue(mode)},
                                 {u"title"_s, sarn::appearanceModeTitle(mode)}});
    return modes;
}

QString SarnAppearanceSettings::appearanceModeRawValue() const
{
    return sarn::appearanceModeRawValue(
        sarn::appearanceModeFromStored(m_preferences.appearanceModeRawValue()));
}

QString SarnAppearanceSettings::appearanceSymbol() const
{
    return sarn::appearanceModeSystemImage(
        sarn::appearanceModeFromStored(m_preferences.appearanceModeRawValue()));
}

QString SarnAppearanceSettings::editorBackgroundRawValue() const
{
    return sarn::editorBackgroundModeRawValue(
        sarn::editorBackgroundModeFromStored(m_preferences.editorBackgroundModeRawValue()));
}

QString SarnAppearanceSettings::editorBackgroundDetail() const
{
    return sarn::editorBackgroundModeDetail(
        sarn::editorBackgroundModeFromStored(m_preferences.editorBackgroundModeRawValue()));
}

QVariantList SarnAppearanceSettings::swatches() const
{
    // The selection is passed as the normalised mode, not the stored text, so the marked swatch
    // agrees with editorBackgroundRawValue even when the stored text is unknown.
    return sarn::editorBackgroundSwatchEntries(m_preferences.editorBackgroundCustomColorHex(),
                                               m_appearance.isDark(), editorBackgroundRawValue());
}

QColor SarnAppearanceSettings::customColor() const
{
    return sarn::editorBackgroundCustomColor(m_preferences.editorBackgroundCustomColorHex());
}

void SarnAppearanceSettings::setColorPickerPresented(bool presented)
{
    // Writing the current value back, as a control bound to the property may do, sends no signal
    // and so can't start a loop.
    if (m_isColorPickerPresented == presented)
        return;
    m_isColorPickerPresented = presented;
    Q_EMIT isColorPickerPresentedChanged();
}

void SarnAppearanceSettings::chooseAppearanceMode(const QString &rawValue)
{
    // The application's appearance follows the store at once.
    if (const auto mode = sarn::appearanceModeFromRawValue(rawValue))
        m_preferences.setAppearanceModeRawValue(sarn::appearanceModeRawValue(*mode));
}

void SarnAppearanceSettings::chooseEditorBackground(const QString &rawValue)
{
    const auto mode = sarn::editorBackgroundModeFromRawValue(rawValue);
    if (!mode)
        return;
    // The mode is stored before the picker opens. Choosing another mode does not close a picker
    // that is already open.
    m_preferences.setEditorBackgroundModeRawValue(sarn::editorBackgroundModeRawValue(*mode));
    if (*mode == SarnEditorBackgroundMode::Custom) {
        // Opened again even when it shows: a click on the chosen swatch reopens it.
        m_isColorPickerPresented = false;
        // The flag was lowered without a signal just so that this call gets past its equality
        // test. Listeners receive one notification, with the value true, and no false before it.
        setColorPickerPresented(true);
    }
}

void SarnAppearanceSettings::chooseCustomColor(const QColor &color)
{
    // The colour is kept as text, so customColor returns what can be read back from that text, not
    // necessarily the exact colour passed in.
    if (const std::optional<QString> text = sarn::editorBackgroundHexText(color))
        m_preferences.setEditorBackgroundCustomColorHex(*text);
}
