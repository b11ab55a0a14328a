// The Appearance section: the appearance mode, applied to the whole application as soon as it is
// stored, and the editor background behind the canvas with its custom colour, which the main
// windows read from the store. Nothing is held here: every value is read from the store.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SarnAppAppearance;
class SarnPreferencesStore;

class SarnAppearanceSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window has it.")
    // clang-format off
    // [{rawValue, title}] in the picker's order.
    Q_PROPERTY(QVariantList appearanceModes READ appearanceModes CONSTANT)
    // The stored mode as read (an unknown text reads as "auto").
    Q_PROPERTY(QString appearanceModeRawValue READ appearanceModeRawValue NOTIFY changed)
    Q_PROPERTY(QString appearanceSymbol READ appearanceSymbol NOTIFY changed)
    Q_PROPERTY(QString editorBackgroundRawValue READ editorBackgroundRawValue NOTIFY changed)
    Q_PROPERTY(QString editorBackgroundDetail READ editorBackgroundDetail NOTIFY changed)
    // [{rawValue, title, accessibleName, hasFill, fill, isLight, isSelected}] in the strip's order.
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)
    // The colour the custom colour picker opens on.
    Q_PROPERTY(QColor customColor READ customColor NOTIFY changed)
    Q_PROPERTY(bool isColorPickerPresented READ isColorPickerPresented
               WRITE setColorPickerPresented NOTIFY isColorPickerPresentedChanged)
    // clang-format on

public:
    // Both must outlive the section.
    SarnAppearanceSettings(SarnPreferencesStore &preferences, const SarnAppAppearance &appearance,
                           QObject *parent = nullptr);

    QVariantList appearanceModes() const;
    QString appearanceModeRawValue() const;
    QString appearanceSymbol() const;
    QString editorBackgroundRawValue() const;
    QString editorBackgroundDetail() const;
    QVariantList swatches() const;
    QColor customColor() const;
    bool isColorPickerPresented() const { return m_isColorPickerPresented; }
    void setColorPickerPresented(bool presented);

    // An unknown raw value changes nothing.
    Q_INVOKABLE void chooseAppearanceMode(const QString &rawValue);
    // The custom swatch also opens the colour picker, again when it is chosen already.
    Q_INVOKABLE void chooseEditorBackground(const QString &rawValue);
    // Stores the colour's text; the mode stays as it is. An invalid colour stores nothing.
    Q_INVOKABLE void chooseCustomColor(const QColor &color);

Q_SIGNALS:
    void changed();
    void isColorPickerPresentedChanged();

private:
    SarnPreferencesStore &m_preferences;
    const SarnAppAppearance &m_appearance;
    bool m_isColorPickerPresented = false;
};
