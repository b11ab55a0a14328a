#include "outboundscripts.h"

#include "rendererrecordpolicy.h"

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

namespace {

QString recordArgument(const SarnAssetUpdate &update)
{
    return update.state.jsonString();
}

QString recordArgument(const SarnTypographyUpdate &update)
{
    return update.state.rendererJSON();
}

QString recordArgument(const SarnOverlayUpdate &update)
{
    return update.rendererJSON();
}

QString recordArgument(const SarnControlUpdate &update)
{
    QStringList entries;
    entries.reserve(update.entries.size());
    for (const SarnControlUpdate::Entry &entry : update.entries)
        entries.append(u'[' + jsonStringLiteral(entry.key) + u',' +
                       entry.value.javaScriptLiteral() + u']');
    return u'[' + entries.join(u",\n"_s) + u']';
}

QString recordArgument(const SarnProjectorUpdate &update)
{
    // The state's JSON enters the script as a string literal the page parses, never as code.
    return u"JSON.parse("_s + jsonStringLiteral(update.state.jsonString()) + u')';
}

QString recordArgument(const SarnControlActionUpdate &action)
{
    return action.jsonText();
}

QString recordArgument(const SarnAssetPlaybackUpdate &update)
{
    return update.jsonString();
}

QString recordArgument(const SarnWebcamCommand &command)
{
    return command.jsonPayload();
}

QString recordArgument(const SarnOverlayCommand &command)
{
    return u"{action:"_s + jsonStringLiteral(SarnOverlayCommand::actionWireName(command.action)) +
           u",overlayId:"_s + optionalText(command.overlayID) + u",overlayKind:"_s +
           optionalText(command.overlayKind) + u",contextAction:"_s +
           optionalText(command.contextAction) + u'}';
}

} // namespace

QString rendererRecordScript(const RendererRecord &record)
{
    const RendererRecordPolicy &policy = rendererRecordPolicy(record);
    const QString argument =
        std::visit([](const auto &kind) { return recordArgument(kind); }, record);
    return pageCallScript(policy.bridgeCall.toString(), argument);
}

} // namespace sarn
