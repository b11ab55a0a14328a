// What the Controls section reads of the live-input channels and of the session's temporary
// binds. The MIDI and game-controller managers and the phone remote host fill these in where
// they are built; until then each reports itself unavailable.
#pragma once

#include <QList>
#include <QString>

// One entry of a channel's device picker.
struct SarnControlDeviceChoice
{
    // "automatic", or a device's id.
    QString id;
    QString title;

    bool operator==(const SarnControlDeviceChoice &) const = default;
};

// A MIDI input manager, a game-controller manager or the phone remote host.
class SarnControlChannelSource
{
public:
    virtual ~SarnControlChannelSource() = default;
    // False while the channel is not built into this application.
    virtual bool isAvailable() const = 0;
    // The first row's detail: the chosen device, or how many there are.
    virtual QString summary() const = 0;
    // The second row's detail: listening, waiting, or the last error.
    virtual QString statusText() const = 0;
    // The pill's title ("Ready", "Waiting", "2 connected", ...).
    virtual QString pillTitle() const = 0;
    virtual bool isReady() const = 0;

    // The device picker's entries, "Auto-detect" first; empty for a channel without a picker.
    virtual QList<SarnControlDeviceChoice> deviceChoices() const { return {}; }
    virtual QString selectedDeviceID() const { return {}; }
    // An id the picker does not offer changes nothing.
    virtual void selectDevice(const QString &) {}
    // The refresh button's tooltip; empty for a channel without one.
    virtual QString refreshToolTip() const { return {}; }
    virtual void refresh() {}
};

// The session's temporary binds and the last input that arrived.
class SarnSessionBindsSource
{
public:
    virtual ~SarnSessionBindsSource() = default;
    virtual bool isAvailable() const = 0;
    // Empty before any input.
    virtual QString lastInputLabel() const = 0;
    virtual QString lastInputDeviceName() const = 0;
    virtual int bindingCount() const = 0;
    virtual bool hasSessionBindings() const = 0;
    // Removes every temporary bind and word list of the session.
    virtual void clearSessionBindings() = 0;
};

// A channel this application does not have yet.
class SarnUnavailableControlChannel final : public SarnControlChannelSource
{
public:
    bool isAvailable() const override { return false; }
    QString summary() const override { return QStringLiteral("Not available in this version."); }
    QString statusText() const override { return {}; }
    QString pillTitle() const override { return QStringLiteral("Not available"); }
    bool isReady() const override { return false; }
};

class SarnUnavailableSessionBinds final : public SarnSessionBindsSource
{
public:
    bool isAvailable() const override { return false; }
    QString lastInputLabel() const override { return {}; }
    QString lastInputDeviceName() const override { return {}; }
    int bindingCount() const override { return 0; }
    bool hasSessionBindings() const override { return false; }
    void clearSessionBindings() override {}
};
