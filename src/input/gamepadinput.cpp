/*
 * Reads game controllers through SDL and hands their input to the sink as events. start() brings
 * up SDL's subsystems and lists the devices; from then on input is read only when poll() is
 * called, which empties SDL's queue and calls refresh() when devices came or went. Buttons and
 * triggers become events directly, while sticks and the direction pad are read as current state
 * and filtered by m_directions. Controllers are kept under SDL's instance id, which the queued
 * events carry.
 */
#include "gamepadinput.h"

#include <SDL.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// Owned by m_controllers through a raw pointer: refresh() creates it, and refresh() or stop()
// closes the handle and deletes it.
struct GamepadInput::Controller
{
    QString id;
    QString name;
    // Absent for a joystick SDL has no controller mapping for: listed, but silent.
    SDL_GameController *handle = nullptr;
};

namespace {

using Input = SarnExternalControlInputKind;

struct ButtonElement
{
    SDL_GameControllerButton button;
    const char16_t *identifier;
    const char16_t *name;
};

// The direction pad is not in this table because handleButton() sends it to
// evaluateDirectionPad(). A button found in neither place produces no event.
constexpr std::array<ButtonElement, 11> buttonElements{{
    {SDL_CONTROLLER_BUTTON_A, u"buttonA", u"Button A"},
    {SDL_CONTROLLER_BUTTON_B, u"buttonB", u"Button B"},
    {SDL_CONTROLLER_BUTTON_X, u"buttonX", u"Button X"},
    {SDL_CONTROLLER_BUTTON_Y, u"buttonY", u"Button Y"},
    {SDL_CONTROLLER_BUTTON_START, u"buttonMenu", u"Menu"},
    {SDL_CONTROLLER_BUTTON_BACK, u"buttonOptions", u"Options"},
    {SDL_CONTROLLER_BUTTON_GUIDE, u"buttonHome", u"Home"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, u"leftShoulder", u"Left Shoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, u"rightShoulder", u"Right Shoulder"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, u"leftStickButton", u"Left Stick Button"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, u"rightStickButton", u"Right Stick Button"},
}};

// The order has to match both GamepadDirections::stickDirections() and the array in
// evaluateDirectionPad(), whose results are paired with these by index.
const std::array<const char16_t *, 4> directionSuffixes{u"Left", u"Right", u"Down", u"Up"};

// What SDL knows of the controller's kind, standing in for the product category.
QString productCategory(SDL_GameControllerType type)
{
    switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360:
        return u"Xbox 360"_s;
    case SDL_CONTROLLER_TYPE_XBOXONE:
        return u"Xbox One"_s;
    case SDL_CONTROLLER_TYPE_PS3:
        return u"DualShock 3"_s;
    case SDL_CONTROLLER_TYPE_PS4:
        return u"DualShock 4"_s;
    case SDL_CONTROLLER_TYPE_PS5:
        return u"DualSense"_s;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        return u"Switch Pro Controller"_s;
    default:
        return {};
    }
}

QString controllerName(const char *sdlName, SDL_GameControllerType type)
{
    // SDL may have no name and return null; trimming makes a name of blanks count as missing too.
    const QString vendor = QString::fromUtf8(sdlName ? sdlName : "").trimmed();
    if (!vendor.isEmpty())
        return vendor;
    const QString category = productCategory(type).trimmed();
    return category.isEmpty() ? u"Gamepad"_s : category;
}

// An axis of SDL's -32768...32767 as -1...1.
float unitAxis(int value)
{
    // Dividing by 32767 makes the positive end exactly 1. The negative end, -32768, would come out
    // just below -1, hence the limit.
    return std::max(float(value) / 32767.0f, -1.0f);
}

int roundedThousandths(double value)
{
    return int(std::lround(value * 1000));
}

} // namespace

GamepadInput::GamepadInput(ExternalControlEventSink &sink)
    : m_sink(sink)
{}

GamepadInput::~GamepadInput()
{
    stop();
}

std::optional<QString> GamepadInput::start()
{
    if (m_started)
        return std::nullopt;
    // No window of SDL's will ever have the focus, and the application keeps its own signals.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL counts the starts of a subsystem, so a successful one needs its matching quit in stop().
    // After a failure m_started stays false, which makes stop() do nothing and lets start() be
    // tried again.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return u"Gamepad error: "_s + QString::fromUtf8(SDL_GetError());
    // Must be set before refresh(), which returns at once while it is false.
    m_started = true;
    refresh();
    return std::nullopt;
}

void GamepadInput::stop()
{
    if (!m_started)
        return;
    // Handles are closed while the subsystems still run, so the quit has to come after this loop.
    for (Controller *controller : std::as_const(m_controllers)) {
        if (controller->handle)
            SDL_GameControllerClose(controller->handle);
        delete controller;
    }
    m_controllers.clear();
    m_devices.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    m_started = false;
}

// Rebuilds the device list and tells whether it differs from the last one. Known controllers move
// from m_controllers into a new map, so whatever stays behind in the old one is no longer present.
bool GamepadInput::refresh()
{
    if (!m_started)
        return false;
    // Lets SDL notice arrivals and departures first, so that the count below is current.
    SDL_JoystickUpdate();
    QHash<std::int32_t, Controller *> listed;
    QList<SarnExternalControlDevice> found;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        // The index names no device any more.
        if (instance < 0)
            continue;
        Controller *controller = m_controllers.take(instance);
        if (!controller) {
            controller = new Controller;
            // The id comes from a running number, not from the hardware, and stays the same for as
            // long as the device remains listed.
            controller->id = u"gamepad-"_s + QString::number(++m_sequence);
            // Opening is tried only when the device is first seen. If it fails the handle stays
            // null, and the device is listed without sending input.
            if (SDL_IsGameController(index))
                controller->handle = SDL_GameControllerOpen(index);
        }
        controller->name =
            controller->handle
                ? controllerName(SDL_GameControllerName(controller->handle),
                                 SDL_GameControllerGetType(controller->handle))
                : controllerName(SDL_JoystickNameForIndex(index), SDL_CONTROLLER_TYPE_UNKNOWN);
        listed.insert(instance, controller);
        found.append(
            {controller->id, controller->name, SarnExternalControlSourceKind::Gamepad, true});
    }
    // Those left were unplugged: their directions go with them, and a returning one is new.
    for (Controller *gone : std::as_const(m_controllers)) {
        m_directions.forgetController(gone->id);
        if (gone->handle)
            SDL_GameControllerClose(gone->handle);
        delete gone;
    }
    // Replaces the old map, whose remaining pointers were deleted just above.
    m_controllers = listed;

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps devices with equal names in SDL's order, so two identical controllers
    // are not shuffled by the sort.
    std::stable_sort(found.begin(), found.end(), [&](const auto &a, const auto &b) {
        return collator.compare(a.displayName(), b.displayName()) < 0;
    });
    if (found == m_devices)
        return false;
    m_devices = found;
    return true;
}

// Works in two passes: the first empties the queue and notes who was removed, the second handles
// the events in order. The removals must be known beforehand because the events to be dropped come
// ahead of them. Returns whether the device list changed.
bool GamepadInput::poll()
{
    if (!m_started)
        return false;
    std::vector<SDL_Event> pending;
    QSet<SDL_JoystickID> removed;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        pending.push_back(event);
        if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            removed.insert(event.cdevice.which);
        else if (event.type == SDL_JOYDEVICEREMOVED)
            removed.insert(event.jdevice.which);
    }
    bool changed = false;
    bool needsRefresh = false;
    for (const SDL_Event &taken : pending) {
        switch (taken.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            needsRefresh = true;
            break;
        // SDL lets go of every button and recentres every axis of a controller that leaves, just
        // before it tells of the removal: a controller pulled out while held releases nothing
        // (it must not move what it was bound to), so its last values of the batch are dropped.
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The lookup gives null for an instance that is not listed, and its event is ignored.
            if (Controller *controller = m_controllers.value(taken.cbutton.which);
                controller && !removed.contains(taken.cbutton.which))
                handleButton(*controller, taken.cbutton.button, taken.cbutton.state == SDL_PRESSED);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (Controller *controller = m_controllers.value(taken.caxis.which);
                controller && !removed.contains(taken.caxis.which))
                handleAxis(*controller, taken.caxis.axis, taken.caxis.value);
            break;
        default:
            break;
        }
        // A removal refreshes the list at once, while additions wait for the next removal or the
        // end of the batch, so several arrivals in a row cost one refresh. When both removal
        // events come for one controller, the second refresh finds nothing new and the earlier
        // true is kept.
        if (needsRefresh &&
            (taken.type == SDL_JOYDEVICEREMOVED || taken.type == SDL_CONTROLLERDEVICEREMOVED)) {
            // Later events of a removed controller have no one to go to.
            changed = refresh() || changed;
            needsRefresh = false;
        }
    }
    // refresh() stands to the left of || so that it runs even when changed is already true; the
    // other way round, a late arrival would go unlisted.
    if (needsRefresh)
        changed = refresh() || changed;
    return changed;
}

void GamepadInput::handleButton(Controller &controller, int button, bool pressed)
{
    if (!controller.handle)
        return;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        // The state in the event is not used: all four directions are read from SDL, and the
        // filter passes on those that differ from what was last sent.
        evaluateDirectionPad(controller);
        return;
    default:
        break;
    }
    for (const ButtonElement &element : buttonElements) {
        if (element.button != button)
            continue;
        // A press goes out as 1 with raw 1000, a release as 0 with raw 0. Neither passes through
        // m_directions, so a repeated state would be sent again.
        const double value = pressed ? 1 : 0;
        emitEvent(controller,
                  Input::gamepadButton(QString::fromUtf16(element.identifier),
                                       QString::fromUtf16(element.name)),
                  value, roundedThousandths(value), SarnExternalControlEventKind::Button, pressed);
        return;
    }
}

void GamepadInput::handleAxis(Controller &controller, int axis, int value)
{
    if (!controller.handle)
        return;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
        const bool left = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        const float reading = float(value) / 32767.0f;
        const double normalized = reading >= 0 ? std::min(double(reading), 1.0) : 0.0;
        // A reading of 16384 gives about 0.5 and raw 500, and a negative one counts as 0. The
        // trigger is engaged from 33 upwards, since 32 / 32767 is still below 0.001. No change
        // filter applies here, so each motion event is sent on.
        emitEvent(controller,
                  Input::gamepadAxis(left ? u"leftTrigger"_s : u"rightTrigger"_s,
                                     left ? u"Left Trigger"_s : u"Right Trigger"_s),
                  normalized, roundedThousandths(normalized),
                  SarnExternalControlEventKind::Continuous, reading > 0.001f);
        return;
    }
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY:
        // Both axes are read anew instead of taking the event's value, so after a diagonal move
        // the second axis event tends to find its directions already reported.
        evaluateStick(controller, true);
        return;
    case SDL_CONTROLLER_AXIS_RIGHTX:
    case SDL_CONTROLLER_AXIS_RIGHTY:
        evaluateStick(controller, false);
        return;
    default:
        return;
    }
}

void GamepadInput::evaluateDirectionPad(Controller &controller)
{
    const auto held = [&](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller.handle, button) != 0;
    };
    const std::array<bool, 4> pressed{
        held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
        held(SDL_CONTROLLER_BUTTON_DPAD_DOWN), held(SDL_CONTROLLER_BUTTON_DPAD_UP)};
    // All four are offered each time. Pressing left from rest sends only "dpadLeft" at 1, because
    // the other three still equal their remembered 0.
    for (size_t i = 0; i < pressed.size(); ++i) {
        const QString suffix = QString::fromUtf16(directionSuffixes[i]);
        emitDirection(controller, u"dpad"_s + suffix, u"D-Pad "_s + suffix, pressed[i] ? 1 : 0,
                      SarnExternalControlEventKind::Button);
    }
}

// With x at 16384 and y at 0, Right becomes about 0.42 with raw 419 and the other three are 0.
// Swinging from left to right sends Left at 0 before the new Right value, so the old direction is
// released first.
void GamepadInput::evaluateStick(Controller &controller, bool left)
{
    const auto axis = [&](SDL_GameControllerAxis which) {
        return unitAxis(SDL_GameControllerGetAxis(controller.handle, which));
    };
    const float x = axis(left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX);
    // SDL's y grows downwards; up is positive here.
    const float y = -axis(left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY);
    const std::array<double, 4> values = GamepadDirections::stickDirections(x, y);
    const QString base = left ? u"leftStick"_s : u"rightStick"_s;
    const QString nameBase = left ? u"Left Stick"_s : u"Right Stick"_s;
    for (size_t i = 0; i < values.size(); ++i) {
        const QString suffix = QString::fromUtf16(directionSuffixes[i]);
        emitDirection(controller, base + suffix, nameBase + u' ' + suffix, values[i],
                      SarnExternalControlEventKind::Continuous);
    }
}

void GamepadInput::emitDirection(Controller &controller, const QString &identifier,
                                 const QString &name, double value,
                                 SarnExternalControlEventKind kind)
{
    // shouldEmit() remembers the value when it answers true, so a true answer has to be followed
    // by the event; otherwise the sink would miss that change for good.
    if (!m_directions.shouldEmit(controller.id, identifier, value))
        return;
    emitEvent(controller, Input::gamepadDirection(identifier, name), value,
              roundedThousandths(value), kind, value > 0);
}

void GamepadInput::emitEvent(const Controller &controller,
                             const SarnExternalControlInputKind &input, double normalized, int raw,
                             SarnExternalControlEventKind kind, bool engaged)
{
    const SarnExternalControlInputDescriptor descriptor{SarnExternalControlSourceKind::Gamepad,
                                                        controller.id, controller.name,
                                                        std::nullopt, input};
    // The sink is called from inside poll(), while the callers still hold a reference to the
    // controller, so it must not stop or refresh this object from there.
    m_sink.deliver(SarnExternalControlEvent::make(descriptor, normalized, raw, kind, engaged));
}

// Works without SDL and without start(). It reports the first joystick that exists but cannot be
// read, and nothing when there is none.
std::optional<QString> GamepadInput::accessProblem()
{
    // udev marks the event devices of joysticks; one the seat does not open to us is a
    // controller we cannot read.
    const QDir input(u"/dev/input"_s);
    // QDir counts device nodes as system files; without this filter they would not be listed.
    const QStringList events = input.entryList({u"event*"_s}, QDir::System);
    for (const QString &event : events) {
        const QString path = input.filePath(event);
        const QByteArray native = QFile::encodeName(path);
        if (::access(native.constData(), R_OK) == 0)
            continue;
        // Saved at once, because the file calls below may overwrite errno before the message is
        // built.
        const int error = errno;
        // This file holds the device's major and minor numbers, for example 13:67, and udev keeps
        // its record of that character device under /run/udev/data/c13:67. If either file cannot
        // be opened the device is passed over, as nothing then shows that it is a joystick.
        QFile number(u"/sys/class/input/"_s + event + u"/dev"_s);
        if (!number.open(QIODevice::ReadOnly))
            continue;
        QFile udev(u"/run/udev/data/c"_s + QString::fromLatin1(number.readAll().trimmed()));
        if (!udev.open(QIODevice::ReadOnly) || !udev.readAll().contains("E:ID_INPUT_JOYSTICK=1"))
            continue;
        return u"No access to "_s + path + u": "_s + QString::fromLocal8Bit(std::strerror(error)) +
               u'.';
    }
    return std::nullopt;
}
