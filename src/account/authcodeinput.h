// The six-box code input's rules: which typed or pasted characters it keeps, and how fast its
// caret blinks (the desktop's own rhythm).
#pragma once

#include <QString>

#include <optional>

namespace sarn {

inline constexpr int authCodeLength = 6;

// The decimal digits of the text, of any script and as they were typed, cut after the sixth;
// every other character (a space, a dash, a letter of a pasted message) dropped.
QString authCodeInputText(const QString &typed);

// How long the caret stays shown, then hidden, for the desktop's cursor flash time (a whole
// cycle, in milliseconds): half of it each, at least 50 ms. None when the desktop asks for a
// caret that does not blink (a flash time of 0 or less).
std::optional<int> caretBlinkPhaseMs(int cursorFlashTimeMs);

} // namespace sarn
