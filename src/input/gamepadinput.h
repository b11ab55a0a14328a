// The game controllers, through SDL's game-controller layer (no window, no video): SDL's mapping
// of a controller's buttons and axes stands for the platform's gamepad profile, and its
// controller names and types for the vendor's name and product category. SDL is used only on
// the thread that owns this object; the hub polls it there with a timer.
#pragma once

#include "externalcontroldevice.h"
#include "externalcontrolevent.h"
#include "externalcontroleventsink.h"
#include "gamepaddirections.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class GamepadInput
{
public:
    explicit GamepadInput(ExternalControlEventSink &sink);
    ~GamepadInput();
    GamepadInput(const GamepadInput &) = delete;
    GamepadInput &operator=(const GamepadInput &) = delete;

    // Starts SDL's joystick and game-controller parts; the error when they fail.
    std::optional<QString> start();
    // Closes every controller and stops SDL's parts.
    void stop();
    bool isStarted() const { return m_started; }

    // Lists the controllers again; true when the list changed.
    bool refresh();
    // Takes SDL's pending events: value changes become events, arrivals and departures a
    // refresh. True when the list changed.
    bool poll();

    // The present controllers, sorted by display name.
    QList<SarnExternalControlDevice> devices() const { return m_devices; }
    // Why a game controller the desktop offers cannot be read ("No access to
    // /dev/input/event5: Permission denied."), when one cannot.
    static std::optional<QString> accessProblem();

private:
    struct Controller;

    void handleButton(Controller &controller, int button, bool pressed);
    void handleAxis(Controller &controller, int axis, int value);
    void evaluateDirectionPad(Controller &controller);
    void evaluateStick(Controller &controller, bool left);
    void emitDirection(Controller &controller, const QString &identifier, const QString &name,
                       double value, SarnExternalControlEventKind kind);
    void emitEvent(const Controller &controller, const SarnExternalControlInputKind &input,
                   double normalized, int raw, SarnExternalControlEventKind kind, bool engaged);

    ExternalControlEventSink &m_sink;
    bool m_started = false;
    // By SDL's instance id, which a reconnected controller does not keep.
    QHash<std::int32_t, Controller *> m_controllers;
    int m_sequence = 0;
    GamepadDirections m_directions;
    QList<SarnExternalControlDevice> m_devices;
};
