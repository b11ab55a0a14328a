// Tool tips show their text as it stands. The attached tool tip (ToolTip.text on any item) is
// one instance per QML engine, made from the style, whose text guesses its format: a title that
// holds markup would be drawn as rich text, and an <img> in it fetched from wherever it names.
// Document and service texts reach tool tips (a card's title, a tag, a file name), so every
// engine of ours gets its instance made plain before its first window.
#pragma once

class QQmlEngine;

namespace sarn {

// Makes the engine's attached tool tip show plain text; false when it could not be made.
bool usePlainToolTips(QQmlEngine &engine);

} // namespace sarn
