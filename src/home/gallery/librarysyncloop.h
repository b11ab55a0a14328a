// The cloud library's sync loop: once the first page is listed, a cycle at once and then one
// after each pause (4 s while a job runs, else 25 s), each cycle asking the service for the
// changes since the cursor, up to five pages while it has more. The pause is measured from the
// end of a cycle, so a wake or a resume after a long sleep brings one cycle, never a burst of
// the ones missed. Every answer goes out as synced(); a failed one says nothing, and the next
// cycle asks again.
#pragma once

#include "libraryrequests.h"

#include <service/desktopaccountclient.h>

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SarnServiceClock;
class SarnServiceTimer;

class SarnLibrarySyncLoop : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds idleInterval{25'000};
    static constexpr std::chrono::milliseconds activeInterval{4'000};
    static constexpr int pageLimit = 80;
    static constexpr int requestsPerCycle = 5;

    // account: none without the hosted web API (the loop never runs).
    SarnLibrarySyncLoop(const SarnDesktopAccountClient *account, SarnLibraryRequests &requests,
                        SarnServiceClock &clock, QObject *parent = nullptr);
    ~SarnLibrarySyncLoop() override;

    const std::optional<qint64> &cursor() const { return m_cursor; }
    bool hasLoadedLibraryPage() const { return m_hasLoadedLibraryPage; }
    bool isRunning() const { return m_timer != nullptr || m_isCycleRunning; }
    // Waiting for its next cycle, with no request of it on its way.
    bool isPausing() const { return m_timer && !m_isCycleRunning; }
    std::chrono::milliseconds pause() const
    {
        return m_hasRunningJobs ? activeInterval : idleInterval;
    }

    // A first load starts: nothing is synced until its page is listed.
    void libraryLoading() { m_hasLoadedLibraryPage = false; }
    // The first page is listed, with the cursor it gave (none: the one before stays).
    void libraryLoaded(const std::optional<qint64> &cursor);
    void setHasRunningJobs(bool running) { m_hasRunningJobs = running; }

    // The loop, unless it runs: its first cycle on the next turn.
    void start();
    // One cycle's pages now, beside the loop (the window came to the front).
    void syncNow();
    // The pages of one cycle, then then() (at once when nothing can be synced yet).
    void syncPages(std::function<void()> then);
    // The user before is gone: the loop stops and the cursor goes.
    void reset();

Q_SIGNALS:
    void synced(const SarnDesktopMySarnsSyncResponse &response);
    // A cycle ended; the pause before the next is taken after this.
    void cycleEnded();

private:
    bool canSync() const { return m_cursor && m_hasLoadedLibraryPage; }
    void scheduleCycle(std::chrono::milliseconds delay);
    void runCycle();
    void syncPage(int requests, std::function<void()> then);

    const SarnDesktopAccountClient *m_account = nullptr;
    SarnLibraryRequests &m_requests;
    SarnServiceClock &m_clock;
    std::optional<qint64> m_cursor;
    bool m_hasLoadedLibraryPage = false;
    bool m_hasRunningJobs = false;
    std::unique_ptr<SarnServiceTimer> m_timer;
    bool m_isCycleRunning = false;
};
