// A ScriptHost without a browser: it records every script and page, and answers evaluations only
// when a test settles them, through a responder that plays the page.
#pragma once

#include <runtime/renderer/scripthost.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class FakeScriptHost : public ScriptHost
{
public:
    using Responder = std::function<ScriptOutcome(const QString &script)>;

    struct PageLoad
    {
        QString html;
        QString resourceFolder;
    };

    // What a guarded script answers when its body returns the value or throws.
    static ScriptOutcome returns(const QVariant &value)
    {
        return ScriptOutcome::fromValue(
            QVariantMap{{QStringLiteral("ok"), true}, {QStringLiteral("value"), value}});
    }
    static ScriptOutcome throws(const QString &message)
    {
        return ScriptOutcome::fromValue(
            QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}});
    }

    void evaluate(const QString &script, Completion completion) override
    {
        scripts.append(script);
        m_waiting.append({script, std::move(completion)});
    }
    void loadPage(const QString &html, const QString &resourceFolder) override
    {
        pages.append({html, resourceFolder});
    }
    void stop() override { ++stopCount; }
    bool endProcess() override
    {
        ++endedProcesses;
        return true;
    }
    std::optional<qint64> processResidentBytes() const override { return residentBytes; }
    std::optional<std::chrono::nanoseconds> pageThreadRunTime() const override
    {
        return threadRunTime;
    }
    // Serves documents only when a test says so; they then go to the page by address.
    QUrl offerDocument(const QByteArray &bytes) override
    {
        if (!servesDocuments)
            return {};
        offered.append(bytes);
        return QUrl(QStringLiteral("sarn-viewer://viewer/documents/d%1").arg(offered.size()));
    }
    QUrl offerDocumentBytes(const QByteArray &bytes) override
    {
        if (!servesDocuments)
            return {};
        offeredBytes.append(bytes);
        return QUrl(QStringLiteral("sarn-viewer://viewer/documents/b%1").arg(offeredBytes.size()));
    }
    bool offersDocuments() const override { return servesDocuments; }

    // Answers every waiting evaluation, and those their completions start, in order.
    void settle()
    {
        while (!m_waiting.isEmpty()) {
            Waiting next = m_waiting.takeFirst();
            if (next.completion)
                next.completion(responder(next.script));
        }
    }
    // Answers only the oldest waiting evaluation.
    void answerNext()
    {
        if (m_waiting.isEmpty())
            return;
        Waiting next = m_waiting.takeFirst();
        if (next.completion)
            next.completion(responder(next.script));
    }
    // Answers only the newest waiting evaluation.
    void answerLast()
    {
        if (m_waiting.isEmpty())
            return;
        Waiting last = m_waiting.takeLast();
        if (last.completion)
            last.completion(responder(last.script));
    }
    qsizetype waitingCount() const { return m_waiting.size(); }

    QStringList scriptsContaining(const QString &marker) const
    {
        QStringList found;
        for (const QString &script : scripts) {
            if (script.contains(marker))
                found.append(script);
        }
        return found;
    }
    qsizetype count(const QString &marker) const { return scriptsContaining(marker).size(); }

    // The page: ready when asked, every other script returns true.
    bool pageReady = true;
    Responder responder = [this](const QString &script) {
        if (script.contains(QStringLiteral("window.sarnDesktopRuntime")))
            return returns(pageReady);
        return returns(true);
    };

    QStringList scripts;
    QList<PageLoad> pages;
    bool servesDocuments = false;
    QList<QByteArray> offered;
    QList<QByteArray> offeredBytes;
    int stopCount = 0;
    int endedProcesses = 0;
    // What the page's process holds; none: it cannot be known.
    std::optional<qint64> residentBytes;
    // How long the page's thread has run; none: it cannot be known.
    std::optional<std::chrono::nanoseconds> threadRunTime;

private:
    struct Waiting
    {
        QString script;
        Completion completion;
    };
    QList<Waiting> m_waiting;
};
