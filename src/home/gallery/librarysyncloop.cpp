/*
 * Keeps the library up to date by asking for changes page by page, in cycles with a pause between
 * them. start() posts the first runCycle(), which has syncPages() fetch the pages and then
 * schedules the next cycle. syncNow() uses the same paging without touching the timer, so two runs
 * may overlap and share m_cursor. A change of epoch breaks the chain without calling its
 * continuation.
 */
#include "librarysyncloop.h"

#include <service/serviceclock.h>

SarnLibrarySyncLoop::SarnLibrarySyncLoop(const SarnDesktopAccountClient *account,
                                         SarnLibraryRequests &requests, SarnServiceClock &clock,
                                         QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_requests(requests)
    , m_clock(clock)
{}

SarnLibrarySyncLoop::~SarnLibrarySyncLoop() = default;

void SarnLibrarySyncLoop::libraryLoaded(const std::optional<qint64> &cursor)
{
    if (cursor)
        m_cursor = cursor;
    m_hasLoadedLibraryPage = true;
}

void SarnLibrarySyncLoop::reset()
{
    // Timer and flag both have to go: isRunning() looks at either, and start() does nothing while
    // it is true.
    m_timer.reset();
    m_isCycleRunning = false;
    m_cursor.reset();
    m_hasLoadedLibraryPage = false;
}

void SarnLibrarySyncLoop::start()
{
    if (isRunning() || !m_account)
        return;
    // The first cycle runs at once.
    m_isCycleRunning = true;
    // Posted to the requests' context, so the call is dropped if the user changes before the next
    // turn.
    QMetaObject::invokeMethod(
        m_requests.context(), [this] { runCycle(); }, Qt::QueuedConnection);
}

void SarnLibrarySyncLoop::scheduleCycle(std::chrono::milliseconds delay)
{
    m_isCycleRunning = false;
    // The cycle runs after the timer's own call: it ends by starting the next wait, which
    // replaces this timer.
    m_timer = m_clock.start(delay, m_requests.context(), [this] {
        m_isCycleRunning = true;
        QMetaObject::invokeMethod(
            m_requests.context(), [this] { runCycle(); }, Qt::QueuedConnection);
    });
}

void SarnLibrarySyncLoop::runCycle()
{
    m_isCycleRunning = true;
    const quint64 epoch = m_requests.epoch();
    const auto pauseNext = [this, epoch] {
        if (!m_requests.isCurrent(epoch))
            return;
        Q_EMIT cycleEnded();
        // The pause is measured from the cycle's end, so a late wake never catches up with
        // a burst of cycles.
        scheduleCycle(pause());
    };
    syncPages(pauseNext);
}

void SarnLibrarySyncLoop::syncNow()
{
    if (!canSync() || !m_account)
        return;
    syncPages([] {});
}

void SarnLibrarySyncLoop::syncPages(std::function<void()> then)
{
    syncPage(0, std::move(then));
}

void SarnLibrarySyncLoop::syncPage(int requests, std::function<void()> then)
{
    // Before the first page is listed the cycle ends at once without a request, and the loop just
    // goes on to its next pause.
    if (!canSync() || !m_account) {
        then();
        return;
    }
    const quint64 epoch = m_requests.epoch();
    m_requests.withToken(
        [this, requests, then, epoch](const QString &token) {
            m_account->syncMySarns(
                token, pageLimit, m_cursor, m_requests.context(),
                [this, requests, then,
                 epoch](const SarnDesktopResult<SarnDesktopMySarnsSyncResponse> &r) {
                    if (!m_requests.isCurrent(epoch))
                        return;
                    // A failed sync says nothing: the next cycle tries again.
                    if (!r.ok())
                        return then();
                    // An overlapping run may answer late, and the cursor must not go back: at 120,
                    // an answer with 110 leaves it at 120.
                    m_cursor = std::max(m_cursor.value_or(0), r.value().cursor);
                    Q_EMIT synced(r.value());
                    // requests counts from 0, so the calls 0 to 4 make the five pages of a cycle.
                    // What is left waits for the next cycle, which goes on from the cursor.
                    if (r.value().hasMore.value_or(false) && requests + 1 < requestsPerCycle)
                        return syncPage(requests + 1, then);
                    then();
                });
        },
        [then](const SarnDesktopAccountError &) { then(); });
}
