/*
 * Wraps one JavaScript expression so that a thrown exception comes back as data, then unpacks that
 * data. guardedScript and readGuardedOutcome share the keys ok, value and error, so a change to
 * one side needs the same change in the other.
 */
#include "scriptguard.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString guardedScript(const QString &expression)
{
    // The line breaks keep a trailing comment in the expression from swallowing the guard.
    return u"(function(){try{var __sarnResult=(\n"_s + expression +
           u"\n);return {ok:true,value:(__sarnResult===undefined?null:__sarnResult)};}"
           "catch(__sarnError){return {ok:false,error:String((__sarnError&&__sarnError.message)"
           "?__sarnError.message:__sarnError)};}})()"_s;
}

ScriptOutcome readGuardedOutcome(const ScriptOutcome &outcome)
{
    if (outcome.error())
        return outcome;
    const QVariant &answer = outcome.value();
    if (answer.typeId() != QMetaType::QVariantMap)
        return ScriptOutcome::fromError(u"The script could not be evaluated."_s);
    const QVariantMap envelope = answer.toMap();
    const QVariant ok = envelope.value(u"ok"_s);
    // The type is checked first: toBool would turn a missing ok into plain false, and a foreign
    // answer would pass for a script failure.
    if (ok.typeId() != QMetaType::Bool)
        return ScriptOutcome::fromError(u"The script could not be evaluated."_s);
    if (ok.toBool())
        return ScriptOutcome::fromValue(envelope.value(u"value"_s));
    const QString error = envelope.value(u"error"_s).toString();
    return ScriptOutcome::fromError(error.isEmpty() ? u"The script failed."_s : error);
}

} // namespace sarn
