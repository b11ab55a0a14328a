/*
 * Converts commands to and from plain integers, refusing numbers outside 0 to Quit, which must
 * stay last.
 */
#include "windowcommand.h"

int sarn::windowCommandNumber(WindowCommand command)
{
    return static_cast<int>(command);
}

std::optional<WindowCommand> sarn::windowCommandFromNumber(int number)
{
    if (number < 0 || number > static_cast<int>(WindowCommand::Quit))
        return std::nullopt;
    return static_cast<WindowCommand>(number);
}
