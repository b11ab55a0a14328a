// sarn-soak-watch --pid PID --folder DIR [--freeze-ms 2000] [--every-ms 250]
//
// Watches one program of a soak run from outside it until it ends: its GUI thread's heartbeat
// through the X server (a freeze is a ping left unanswered past the limit), and the cores its
// processes (the program and its children, working in DIR) leave there, each named core.<pid>.
// One line per finding on standard output, and a last line with the counts.
#include "corenames.h"
#include "heartbeat.h"

#include <poll.h>
#include <signal.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

using namespace sarn::soakwatch;

namespace {

void say(const std::string &line)
{
    timeval now;
    gettimeofday(&now, nullptr);
    tm local;
    localtime_r(&now.tv_sec, &local);
    std::printf("%02d:%02d:%02d.%03ld %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                long(now.tv_usec / 1000), line.c_str());
    // Output to a pipe or a file is buffered in blocks; flushing lets a reader see each finding as
    // it happens.
    std::fflush(stdout);
}

int usage()
{
    std::fprintf(stderr, "usage: sarn-soak-watch --pid PID --folder DIR [--freeze-ms MS] "
                         "[--every-ms MS]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    pid_t pid = 0;
    std::string folder;
    long freezeMs = 2000;
    long everyMs = 250;
    // Options are read in pairs, so a last one without a value is not looked at here. The even
    // argc it leaves is refused below: "--pid 42 --folder" makes argc 4.
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        const char *value = argv[index + 1];
        if (option == "--pid")
            pid = pid_t(std::atol(value));
        else if (option == "--folder")
            folder = value;
        else if (option == "--freeze-ms")
            freezeMs = std::atol(value);
        else if (option == "--every-ms")
            everyMs = std::atol(value);
        else
            return usage();
    }
    // atol() gives 0 for text that is no number, so such values are refused here too.
    if (pid <= 0 || folder.empty() || freezeMs <= 0 || everyMs <= 0 || argc % 2 == 0)
        return usage();

    CoreNames cores;
    if (!cores.watch(folder, [](const std::string &line) { say(line); })) {
        std::fprintf(stderr, "sarn-soak-watch: cannot watch %s\n", folder.c_str());
        return 1;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns a connection object even when it fails; only the error check tells.
    const bool hasDisplay = connection && !xcb_connection_has_error(connection);
    if (!hasDisplay)
        say("no X server: no heartbeat, cores only");
    std::optional<Heartbeat> heartbeat;
    if (hasDisplay)
        heartbeat.emplace(connection, pid, std::chrono::milliseconds(freezeMs),
                          std::chrono::milliseconds(everyMs),
                          [](const std::string &line, bool) { say(line); });
    // Apart from hasDisplay, because the server can go during the run: the pings stop then, but
    // heartbeat stays for the counts in the summary.
    bool beating = hasDisplay;
    auto lastSettle = Clock::now();
    while (!processHasEnded(pid)) {
        // poll() skips a negative descriptor, so without a heartbeat only the cores are watched.
        // Its 50 ms timeout keeps the checks below running when no event comes.
        pollfd watched[2] = {{cores.descriptor(), POLLIN, 0},
                             {beating ? xcb_get_file_descriptor(connection) : -1, POLLIN, 0}};
        ::poll(watched, 2, 50);
        cores.handleEvents();
        if (beating) {
            // Done whatever poll() said: xcb may have queued events while it read a reply, and the
            // socket no longer shows those. Answers are handled before tick(), so one already here
            // is not taken for a freeze.
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                heartbeat->handle(event);
                std::free(event);
            }
            if (xcb_connection_has_error(connection)) {
                say("the X server went: no heartbeat from here on");
                heartbeat->finish();
                beating = false;
            } else {
                heartbeat->tick();
            }
        }
        // settle() opens the listed cores and reads them again, so it runs about four times a
        // second rather than on each turn.
        if (Clock::now() - lastSettle > std::chrono::milliseconds(250)) {
            cores.settle();
            lastSettle = Clock::now();
        }
    }
    // Before the cores, whose wait of up to 60 seconds would otherwise be added to the length of
    // an open freeze. After a lost server this second call finds no ping and says nothing.
    if (heartbeat)
        heartbeat->finish();
    cores.finish(std::chrono::seconds(60));
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "watch: %d pings answered, the longest after %.2f s; %d freezes over %.1f s; "
                  "%d cores",
                  heartbeat ? heartbeat->answered() : 0,
                  heartbeat ? double(heartbeat->longest().count()) / 1000.0 : 0.0,
                  heartbeat ? heartbeat->freezes() : 0, double(freezeMs) / 1000.0, cores.named());
    say(summary);
    // A failed connection has to be released as well, so this does not ask hasDisplay.
    if (connection)
        xcb_disconnect(connection);
    return 0;
}
