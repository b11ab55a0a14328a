// The Controls section: the phone remote, the MIDI and game-controller inputs and the session's
// temporary binds, each read through its source. A source that is not built shows its rows as
// "not available" and offers no action.
#pragma once

#include "controlsources.h"
#include "remotesettings.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SarnControlsSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window has it.")
    // The phone remote's group; none where the application has no remote.
    Q_PROPERTY(SarnRemoteSettings *remote READ remote CONSTANT)
    // [{heading, symbol, title, detail, pill, isReady, isAvailable, statusTitle, statusDetail,
    //   name, choices: [{id, title}], selectedDeviceID, selectedIndex, refreshToolTip}] for the
    //   MIDI and game-controller groups, in that order.
    Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
    Q_PROPERTY(bool sessionBindsAvailable READ sessionBindsAvailable NOTIFY changed)
    Q_PROPERTY(QString lastInputDetail READ lastInputDetail NOTIFY changed)
    Q_PROPERTY(QString lastInputDevice READ lastInputDevice NOTIFY changed)
    Q_PROPERTY(QString bindsDetail READ bindsDetail NOTIFY changed)
    Q_PROPERTY(bool canClearSession READ canClearSession NOTIFY changed)

public:
    // The sources must outlive the section; the remote's group may be null.
    SarnControlsSettings(SarnRemoteSettings *remote, SarnControlChannelSource &midi,
                         SarnControlChannelSource &gamepad, SarnSessionBindsSource &binds,
                         QObject *parent = nullptr);

    SarnRemoteSettings *remote() const { return m_remote; }
    QVariantList channels() const;
    bool sessionBindsAvailable() const { return m_binds.isAvailable(); }
    QString lastInputDetail() const;
    QString lastInputDevice() const;
    QString bindsDetail() const;
    bool canClearSession() const;

    // Only while there is something to clear.
    Q_INVOKABLE void clearSession();
    // The picker and the refresh button of the group named "midi" or "gamepad".
    Q_INVOKABLE void selectDevice(const QString &group, const QString &deviceID);
    Q_INVOKABLE void refresh(const QString &group);

    // "1 temporary bind active.", "3 temporary binds active.", or the no-binds text.
    static QString bindsText(int count);

Q_SIGNALS:
    void changed();

private:
    SarnControlChannelSource *channelNamed(const QString &group) const;

    SarnRemoteSettings *m_remote;
    SarnControlChannelSource &m_midi;
    SarnControlChannelSource &m_gamepad;
    SarnSessionBindsSource &m_binds;
};
