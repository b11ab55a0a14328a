// Qt WebEngine 6.4's QML module registers three of its own value types (QWebEngineCertificateError,
// QWebEngineFullScreenRequest, QWebEngineLoadingInfo) as uncreatable, yet Qt Qml 6.4 checks a value
// type's constructors before it looks at that flag, so every program that imports QtWebEngine
// prints a warning for each of them at start-up. The registration is the engine's own, made by its
// plugin on import; nothing of ours registers these types, and none is constructed from QML.
#pragma once

#include <QString>
#include <QtGlobal>

namespace sarn {

// Whether the message is one of those three lines (a warning naming one of the three types, as
// Qt Qml words it); any other text, the same words about another type among them, is not.
bool isEngineValueTypeWarning(QtMsgType type, const QString &message);

// From now on those lines are dropped; every other message goes to the handler installed before.
void dropEngineValueTypeWarnings();

} // namespace sarn
