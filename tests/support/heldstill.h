// A tool's document held still for tests that compare two pictures of it taken apart in time (the
// canvas and a browser's picture of its export, the canvas and a still): its controls start at
// the given values, its random numbers come from one seed, and, when asked, every animation frame
// is drawn at the time origin.
#pragma once

#include <document/jsontext.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace sarn::test {

// The random numbers a tool draws, from one seed: the same on every load.
inline QString seededRandomScript()
{
    return QStringLiteral(
        "<script>(function () { var s = 7; Math.random = function () { "
        "s = (s * 16807) % 2147483647; return (s - 1) / 2147483646; }; })();</script>");
}

// Every animation frame at the time origin: what a tool moves by the clock holds still.
inline QString frozenClockScript()
{
    return QStringLiteral(
        "<script>(function () { var next = window.requestAnimationFrame.bind(window); "
        "window.requestAnimationFrame = function (draw) { "
        "return next(function () { draw(0); }); }; })();</script>");
}

// The document with the values as its own and its page (or its active version's) held still as
// above; the scripts go first in the page's head, before the tool's own.
inline QJsonObject heldStill(QJsonObject document, const QJsonObject &values, bool stopsClock)
{
    using namespace Qt::Literals::StringLiterals;
    const QString scripts = seededRandomScript() + (stopsClock ? frozenClockScript() : QString());
    const auto hold = [&](QJsonObject version) {
        QJsonObject cfg = version.value(u"cfg"_s).toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            cfg.insert(it.key(), QJsonObject{{u"value"_s, it.value()}});
        version.insert(u"cfg"_s, cfg);
        QString code = version.value(u"code"_s).toString();
        const qsizetype head = code.indexOf(u"<head>"_s, 0, Qt::CaseInsensitive);
        if (head >= 0)
            version.insert(u"code"_s, code.insert(head + 6, scripts));
        return version;
    };
    if (document.contains(u"code"_s))
        document = hold(document);
    QJsonArray history = document.value(u"history"_s).toArray();
    for (qsizetype at = 0; at < history.size(); ++at)
        if (history[at][u"id"_s] == document.value(u"activeVersionId"_s))
            history[at] = hold(history[at].toObject());
    if (!history.isEmpty())
        document.insert(u"history"_s, history);
    return document;
}

// The document text held still; none when the text is not a document's.
inline std::optional<QString> heldStillText(const QByteArray &text, const QJsonObject &values,
                                            bool stopsClock)
{
    const QJsonValue root = sarn::parseJson(text);
    if (!root.isObject())
        return std::nullopt;
    return sarn::compactJsonText(heldStill(root.toObject(), values, stopsClock));
}

} // namespace sarn::test
