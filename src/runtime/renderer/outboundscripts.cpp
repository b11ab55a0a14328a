#include "outboundscripts.h"

#include <document/jsontext.h>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

QString optionalText(const std::optional<QString> &text)
{
    return jsonStringLiteral(text.value_or(QString()));
}

QString bridgeGuard(const QString &functionName)
{
    return u"if(!window.sarnBridge||typeof window.sarnBridge["_s + jsonStringLiteral(functionName) +
           u"]!==\"function\"){return false;}"_s;
}

} // namespace

QString bridgeCallScript(const QString &functionName, const QString &argument)
{
    return u"(function(){"_s + bridgeGuard(functionName) + u"window.sarnBridge["_s +
           jsonStringLiteral(functionName) + u"]("_s + argument + u");return true;})()"_s;
}

QString controlUpdateScript(const SarnControlUpdate &update)
{
    QString script = u"(function(){"_s + bridgeGuard(u"updateControl"_s) + u'\n';
    for (const SarnControlUpdate::Entry &entry : update.entries) {
        script += u"window.sarnBridge.updateControl("_s + jsonStringLiteral(entry.key) + u',' +
                  entry.value.javaScriptLiteral() + u");\n"_s;
    }
    return script + u"return true;})()"_s;
}

QString overlayCommandScript(const SarnOverlayCommand &command)
{
    const QString argument = u"{action:"_s +
                             jsonStringLiteral(SarnOverlayCommand::actionWireName(command.action)) +
                             u",overlayId:"_s + optionalText(command.overlayID) +
                             u",overlayKind:"_s + optionalText(command.overlayKind) +
                             u",contextAction:"_s + optionalText(command.contextAction) + u'}';
    return bridgeCallScript(u"runOverlayCommand"_s, argument);
}

} // namespace sarn
