/*
 * Asks the page by script whether it is ready and emits ready() once a probe returns true. Each
 * probe and each scheduled retry carries the generation it began under. After reset() or the loss
 * of the host, it ends without a signal.
 */
#include "viewerreadiness.h"

#include "renderlog.h"
#include "transferscripts.h"

#include <document/recordidentifier.h>

using namespace Qt::Literals::StringLiterals;

ViewerReadiness::ViewerReadiness(ScriptRunner &runner, EditorClock &clock, QObject *context,
                                 QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_clock(clock)
    , m_context(context)
    , m_loadGeneration(sarn::newRecordIdentifier())
{}

void ViewerReadiness::start(const QString &reason)
{
    m_hasGivenUp = false;
    probe(0, reason);
}

void ViewerReadiness::reset()
{
    m_loadGeneration = sarn::newRecordIdentifier();
    m_hasGivenUp = false;
}

void ViewerReadiness::probe(int attempt, const QString &reason)
{
    const QUuid generation = m_loadGeneration;
    m_runner.run(sarn::readinessProbeScript(),
                 [this, generation, reason, attempt](const ScriptOutcome &outcome) {
                     handleResult(outcome, generation, reason, attempt);
                 });
}

void ViewerReadiness::handleResult(const ScriptOutcome &outcome, const QUuid &generation,
                                   const QString &reason, int attempt)
{
    if (!m_runner.host() || m_loadGeneration != generation)
        return;
    // An error, a false and a value that is not a bool all count as a failed attempt and go on to
    // the retry below.
    if (outcome.error())
        sarn::logRender(u"viewer readiness probe error: "_s + *outcome.error());
    else if (outcome.value().typeId() == QMetaType::Bool && outcome.value().toBool()) {
        Q_EMIT ready(reason);
        return;
    }
    // Attempts run from 0 to 12, so 13 probes with 12 waits of 80 ms: 960 ms plus the time the
    // answers take.
    if (attempt >= lastAttempt) {
        sarn::logRender(u"viewer readiness probe timed out"_s);
        m_hasGivenUp = true;
        return;
    }
    // The generation is checked again when the timer fires, since reset() may come during the
    // wait.
    m_clock.schedule(retryDelay, m_context, [this, generation, reason, attempt] {
        if (m_runner.host() && m_loadGeneration == generation)
            probe(attempt + 1, reason);
    });
}
