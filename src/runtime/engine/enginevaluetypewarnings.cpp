#include "enginevaluetypewarnings.h"

#include <QMessageLogContext>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

QtMessageHandler previousHandler = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isEngineValueTypeWarning(type, message))
        return;
    // Qt hands back its default handler when none was installed before.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool isEngineValueTypeWarning(QtMsgType type, const QString &message)
{
    static const std::array<QString, 3> types{u"QWebEngineCertificateError"_s,
                                              u"QWebEngineFullScreenRequest"_s,
                                              u"QWebEngineLoadingInfo"_s};
    static const QString wording = u" is neither a QObject, nor default- and copy-constructible. "
                                   "You should not use it as a QML type."_s;
    return type == QtWarningMsg &&
           std::any_of(types.begin(), types.end(), [&](const QString &name) {
               return message.size() == name.size() + wording.size() && message.startsWith(name) &&
                      message.endsWith(wording);
           });
}

void dropEngineValueTypeWarnings()
{
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(handleMessage);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace sarn
