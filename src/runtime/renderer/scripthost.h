// The engine side of the renderer page, as the coordinator sees it: run a script, show a page,
// stop. The web view wrapper implements it over the browser engine; tests use a fake, so that
// everything above this line runs without a browser.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

// What one evaluation gave: the script's result as Qt values (objects as QVariantMap, arrays as
// QVariantList, numbers as double), or why the engine could not run it.
class ScriptOutcome
{
public:
    static ScriptOutcome fromValue(const QVariant &value) { return ScriptOutcome(value, {}); }
    static ScriptOutcome fromError(const QString &error) { return ScriptOutcome({}, error); }

    const QVariant &value() const { return m_value; }
    const std::optional<QString> &error() const { return m_error; }

private:
    ScriptOutcome(const QVariant &value, const std::optional<QString> &error)
        : m_value(value)
        , m_error(error)
    {}

    QVariant m_value;
    std::optional<QString> m_error;
};

class ScriptHost
{
public:
    using Completion = std::function<void(const ScriptOutcome &)>;

    virtual ~ScriptHost() = default;

    // Runs the script in the top document's main world. The completion, when given, is called
    // exactly once, later, on the GUI thread: with the result, or with an error when the page or
    // its process went away first (a transfer waits for it). Never after the host is gone. The
    // engine reports no exceptions of its own: callers wrap the script (see scriptguard.h).
    virtual void evaluate(const QString &script, Completion completion) = 0;

    // Shows html as the page. With a resource folder the page is served from the private viewer
    // origin, whose relative URLs read only from that folder; without one (the fallback page,
    // the empty page of a tear-down) it has no files behind it.
    virtual void loadPage(const QString &html, const QString &resourceFolder) = 0;

    // Stops loading the current page.
    virtual void stop() = 0;

    // Ends the current page's process at once, for a page that no longer answers; whether there
    // was one to end. The engine reports the end as for any other, and makes a new process for
    // the next page it loads.
    virtual bool endProcess() { return false; }

    // The resident memory of the current page's process, in bytes; none when there is none, or
    // it cannot be known.
    virtual std::optional<qint64> processResidentBytes() const { return std::nullopt; }

    // How long the current page's main thread (the one its scripts run on) has run on a
    // processor since its process began; none when there is none, or it cannot be known.
    virtual std::optional<std::chrono::nanoseconds> pageThreadRunTime() const
    {
        return std::nullopt;
    }

    // The address at which the current page can read, once (and only that page), the bytes this
    // base64 text encodes, replacing any earlier offer; empty when this host serves no
    // documents, which then go through scripts as base64. The text is shared, not copied.
    virtual QUrl offerDocument(const QByteArray &) { return {}; }
    // The same for a document given as the very bytes the page reads there.
    virtual QUrl offerDocumentBytes(const QByteArray &) { return {}; }
    // Whether offerDocument gives addresses.
    virtual bool offersDocuments() const { return false; }
};
