// The post effects as rows of a panel: the sidebar's post-effects card (the effects that are on,
// in the user's order) and the post-effects popover (every effect). Each row shows one effect's
// switch, or its slider with the value, variant and colour; every edit leaves through the
// window's PostEffectRequests, and the window hands the new overlay state back.
#pragma once

#include "keyedlistmodel.h"
#include "sidebarrequests.h"

#include <document/overlaystate.h>
#include <document/posteffects.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sarn {

// "Off", or the number of effects that are on and " active".
QString postEffectsStatusText(int activeCount);
// The slider's value with its unit: one decimal below a step of 1, else the value rounded half
// away from zero.
QString postEffectValueText(const SarnPostEffectDefinition &definition, double value);
// The swatch's colour: the stored text as six hex digits, else the effect's default colour,
// else black.
QColor postEffectSwatchColor(const SarnPostEffectDefinition &definition, const QString &color);

} // namespace sarn

class PostEffectsModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor window makes the post-effect rows.")
    Q_PROPERTY(int activeCount READ activeCount NOTIFY stateChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ControlKeyRole,
        LabelRole,
        KindRole, // "slider" or "toggle"
        IsOnRole,
        ValueRole,
        ValueTextRole,
        FromRole,
        ToRole,
        StepSizeRole,
        VariantCountRole, // 0 without variants
        VariantRole,      // the stored variant within 1 ... variantCount, for the picker
        HasColorRole,
        ColorTextRole,
        SwatchColorRole,
    };
    Q_ENUM(Role)

    PostEffectsModel(PostEffectRequests &requests, QObject *parent = nullptr);

    // The rows of these definitions, in this order, filled from the state.
    void setInputs(const SarnOverlayState &state,
                   const QList<SarnPostEffectDefinition> &definitions);

    int activeCount() const { return m_activeCount; }
    QString statusText() const { return sarn::postEffectsStatusText(m_activeCount); }
    QHash<int, QByteArray> roleNames() const override;

    // Edits of a shown row's effect, by effect key; a key that has no row does nothing.
    Q_INVOKABLE void setValue(const QString &key, double value);
    Q_INVOKABLE void setToggle(const QString &key, bool isOn);
    Q_INVOKABLE void setVariant(const QString &key, int variant);
    // The colour field's text as typed.
    Q_INVOKABLE void setColor(const QString &key, const QString &color);
    // A colour from the picker, stored as "#RRGGBB".
    Q_INVOKABLE void pickColor(const QString &key, const QColor &color);
    // The popover's reset: nothing while no effect is on.
    Q_INVOKABLE void clearAll();

Q_SIGNALS:
    void stateChanged();

private:
    const SarnPostEffectDefinition *shown(const QString &key) const;

    PostEffectRequests &m_requests;
    QList<SarnPostEffectDefinition> m_definitions;
    int m_activeCount = 0;
};
