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

QString pageCallScript(const QString &method, const QString &arguments)
{
    const QString member = u"window.sarnBridge."_s + method;
    return u"(function(){if(!window.sarnBridge||typeof "_s + member +
           u"!==\"function\"){return false;}return "_s + member + u'(' + arguments + u");})()"_s;
}

QString requiredPageCallScript(const QString &method, const QString &arguments)
{
    const QString member = u"window.sarnBridge."_s + method;
    return u"(function(){if(!window.sarnBridge||typeof "_s + member +
           u"!==\"function\"){throw new Error(\"The preview was not ready.\");}return "_s + member +
           u'(' + arguments + u");})()"_s;
}

QString controlUpdateScript(const SarnControlUpdate &update)
{
    QStringList entries;
    entries.reserve(update.entries.size());
    for (const SarnControlUpdate::Entry &entry : update.entries)
        entries.append(u'[' + jsonStringLiteral(entry.key) + u',' +
                       entry.value.javaScriptLiteral() + u']');
    return pageCallScript(u"applyControlUpdate"_s, u'[' + entries.join(u",\n"_s) + u']');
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
