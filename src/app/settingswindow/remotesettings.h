// The phone remote group of the Controls section: the stored switch, the server's state and
// status, the pairing text its QR code carries, and the phones the user allowed, each with a way
// to take that back. It reads the process's one remote, so a phone connecting anywhere shows here.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SarnPhoneRemote;

class SarnRemoteSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window has it.")
    // clang-format off
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY stateChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    Q_PROPERTY(int connectedClientCount READ connectedClientCount NOTIFY stateChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)
    Q_PROPERTY(QString pillTitle READ pillTitle NOTIFY stateChanged)
    Q_PROPERTY(QString pairingText READ pairingText NOTIFY stateChanged)
    // Only while the switch is on: restarting must not start a remote the user turned off.
    Q_PROPERTY(bool canRestart READ isEnabled NOTIFY enabledChanged)
    // [{id, name}] of the phones allowed before, names as the phones gave them.
    Q_PROPERTY(QVariantList rememberedPhones READ rememberedPhones NOTIFY rememberedPhonesChanged)
    // clang-format on

public:
    // The remote must outlive the group.
    explicit SarnRemoteSettings(SarnPhoneRemote &remote, QObject *parent = nullptr);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isRunning() const;
    QString statusText() const;
    int connectedClientCount() const;
    QString symbol() const;
    QString pillTitle() const;
    QString pairingText() const;
    QVariantList rememberedPhones() const;

    Q_INVOKABLE void restart();
    Q_INVOKABLE void revoke(const QString &phoneID);

    // "Off", "Ready", or the count and " connected".
    static QString pillTitle(bool isRunning, int connectedClientCount);

Q_SIGNALS:
    void enabledChanged();
    void stateChanged();
    void rememberedPhonesChanged();

private:
    SarnPhoneRemote &m_remote;
};
