/*
 * Takes one page through loading, probing and ready, then gives its host away. load starts the
 * page, navigationFinished starts the readiness probe, the probe's ready signal sets the flag that
 * take requires, and a failed navigation or ended process empties the state again.
 */
#include "sparepage.h"

#include "renderlog.h"
#include "viewerpage.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

SparePage::SparePage(EditorClock &clock, QObject *context)
    : m_readiness(m_runner, clock, context)
{
    QObject::connect(&m_readiness, &ViewerReadiness::ready, [this] {
        m_isReady = true;
        sarn::logRender(u"spare page ready"_s);
    });
}

void SparePage::load(ScriptHost *host, const QString &resourceRoot, RendererAppearance appearance)
{
    // Clearing comes before the null check, so a load without a host still drops the earlier page.
    clear();
    if (!host)
        return;
    const sarn::ViewerPageLoad page = sarn::prepareViewerPage(resourceRoot, appearance);
    // The fallback page can never take a document.
    if (page.resourceFolder.isEmpty())
        return;
    m_host = host;
    m_runner.setHost(host);
    m_isLoading = true;
    sarn::logRender(u"spare page loading"_s);
    host->loadPage(page.html, page.resourceFolder);
}

void SparePage::navigationFinished()
{
    // The exchange lets only the first finish after a load start the probe; a repeated event finds
    // the flag already false.
    if (!m_host || !std::exchange(m_isLoading, false))
        return;
    m_readiness.start(u"spare"_s);
}

void SparePage::navigationFailed()
{
    if (m_host)
        clear();
}

void SparePage::processEnded()
{
    if (m_host)
        clear();
}

ScriptHost *SparePage::take()
{
    if (!isReady())
        return nullptr;
    ScriptHost *host = m_host;
    m_readiness.reset();
    m_runner.setHost(nullptr);
    m_host = nullptr;
    m_isReady = false;
    m_isLoading = false;
    return host;
}

void SparePage::clear()
{
    m_readiness.reset();
    m_runner.setHost(nullptr);
    m_host = nullptr;
    m_isReady = false;
    m_isLoading = false;
}
