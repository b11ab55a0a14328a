#include "authcodeinput.h"

#include <algorithm>

QString sarn::authCodeInputText(const QString &typed)
{
    // Only decimal digits: other numeric characters (a fraction, a Roman numeral) are never
    // part of a code the service accepts.
    QString kept;
    for (const QChar character : typed) {
        if (kept.size() == authCodeLength)
            break;
        if (character.category() == QChar::Number_DecimalDigit)
            kept.append(character);
    }
    return kept;
}

std::optional<int> sarn::caretBlinkPhaseMs(int cursorFlashTimeMs)
{
    if (cursorFlashTimeMs <= 0)
        return std::nullopt;
    return std::max(50, cursorFlashTimeMs / 2);
}
