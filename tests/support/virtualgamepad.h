// A game controller SDL maps as a gamepad, made of SDL's virtual joysticks: its buttons and
// axes in SDL's own order. SDL's joystick part must be running (the device hub starts it while
// it holds a lease) before one is made and while it lives.
#pragma once

#include <SDL.h>

namespace sarn::test {

class VirtualGamepad
{
public:
    explicit VirtualGamepad(const char *name)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.name = name;
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        m_instance = SDL_JoystickGetDeviceInstanceID(m_index);
        m_joystick = SDL_JoystickOpen(m_index);
    }
    ~VirtualGamepad() { unplug(); }
    VirtualGamepad(const VirtualGamepad &) = delete;
    VirtualGamepad &operator=(const VirtualGamepad &) = delete;

    void unplug()
    {
        if (!m_joystick)
            return;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == m_instance)
                SDL_JoystickDetachVirtual(index);
    }
    bool isAttached() const { return m_joystick != nullptr; }
    void button(SDL_GameControllerButton button, bool pressed)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, pressed ? 1 : 0);
        SDL_JoystickUpdate();
    }
    // -1...1 for sticks (y down, as SDL has it), 0...1 for triggers.
    void axis(SDL_GameControllerAxis axis, double value)
    {
        const bool trigger =
            axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const double raw = trigger ? -32768 + value * 65535 : value * 32767;
        SDL_JoystickSetVirtualAxis(m_joystick, axis, Sint16(raw));
        SDL_JoystickUpdate();
    }

private:
    int m_index = -1;
    SDL_JoystickID m_instance = -1;
    SDL_Joystick *m_joystick = nullptr;
};

} // namespace sarn::test
