// The tool network proxy's cost to a page, run by hand under an X server (xvfb-run
// build/bench/toolnetwork_bench): a page that fetches N small resources at once (no cache) from a
// server on loopback, loaded through the proxy, beside the same page and server reached directly.
// Through the proxy the server is named proxied.test, which the bench lets through as tests do
// (the proxy answers the name itself and treats the server's loopback port as public); directly it
// is named direct.test, which the engine resolves to loopback itself and sends past the proxy.
// Each case gives the whole load (from the address set until the page says it is done) and the
// page's own time for its fetches, median and 90th percentile; then one large resource, for the
// proxy's throughput.
// The last line says which goals were met (support/verdict.h).
#include "support/eventloop.h"
#include "support/verdict.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <runtime/engine/toolnetworkproxy.h>
#include <runtime/engine/webengineenvironment.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::waitFor;

namespace {

constexpr int runs = 15;
constexpr int warmUps = 3;

// The page: fetches `count` resources of `size` bytes at once, then puts its time in its title.
QByteArray pageOf(int count, int size, int run)
{
    return "<!doctype html><title>loading</title><script>\n"
           "const started = performance.now();\n"
           "Promise.all(Array.from({length: " +
           QByteArray::number(count) +
           "}, (_, i) => fetch('/r/' + i + '?s=" + QByteArray::number(size) +
           "&run=" + QByteArray::number(run) +
           "', {cache: 'no-store'}).then((r) => r.arrayBuffer())))\n"
           "  .then(() => { document.title = 'done " +
           QByteArray::number(run) +
           " ' + (performance.now() - started).toFixed(3); "
           "},\n"
           "        (e) => { document.title = 'failed ' + e; });\n"
           "</script>";
}

// A keep-alive HTTP server on loopback with a thread per connection, so that neither side's
// serving waits for the GUI thread the engine runs on.
class Server
{
public:
    Server()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) !=
                0 ||
            ::listen(m_listener, 256) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("the bench server cannot listen");
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~Server()
    {
        m_stopping = true;
        m_acceptor.join();
        ::close(m_listener);
        const std::lock_guard lock(m_mutex);
        for (std::thread &thread : m_threads)
            thread.detach();
    }

    quint16 port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            pollfd entry{m_listener, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0)
                continue;
            const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0)
                continue;
            const int on = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            ++m_connections;
            const std::lock_guard lock(m_mutex);
            m_threads.emplace_back([socket] { serve(socket); });
        }
    }

    static void serve(int socket)
    {
        QByteArray received;
        char bytes[16384];
        for (;;) {
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0) {
                const ssize_t got = ::recv(socket, bytes, sizeof(bytes), 0);
                if (got <= 0)
                    break;
                received.append(bytes, got);
                continue;
            }
            const QByteArray head = received.first(end);
            received.remove(0, end + 4);
            const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
            const QUrl url(QString::fromLatin1("http://bench" + requestLine.value(1)));
            const QUrlQuery query(url);
            QByteArray body;
            QByteArray type = "application/octet-stream";
            if (url.path() == u"/page") {
                body = pageOf(query.queryItemValue(u"n"_s).toInt(),
                              query.queryItemValue(u"s"_s).toInt(),
                              query.queryItemValue(u"run"_s).toInt());
                type = "text/html";
            } else {
                body = QByteArray(query.queryItemValue(u"s"_s).toInt(), 'x');
            }
            const bool close = head.toLower().contains("\r\nconnection: close");
            const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                                      "\r\nCache-Control: no-store\r\nContent-Length: " +
                                      QByteArray::number(body.size()) +
                                      (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + body;
            for (qsizetype sent = 0; sent < answer.size();) {
                const ssize_t step = ::send(socket, answer.constData() + sent,
                                            size_t(answer.size() - sent), MSG_NOSIGNAL);
                if (step <= 0) {
                    ::close(socket);
                    return;
                }
                sent += step;
            }
            if (close)
                break;
        }
        ::close(socket);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

struct Load
{
    double wholeMs = 0;
    double fetchesMs = 0;
};

Load load(QObject *view, const QString &host, quint16 port, int count, int size, int run)
{
    const QUrl page(
        u"http://%1:%2/page?n=%3&s=%4&run=%5"_s.arg(host).arg(port).arg(count).arg(size).arg(run));
    // The page's title names its run, so an earlier page's title is not taken for this one's.
    const QString done = u"done %1 "_s.arg(run);
    QElapsedTimer timer;
    timer.start();
    view->setProperty("url", page);
    if (!waitFor([&] {
            const QString title = view->property("title").toString();
            return title.startsWith(done) || title.startsWith(u"failed"_s);
        }))
        qFatal("the page at %s never finished", qPrintable(page.toString()));
    const double whole = double(timer.nsecsElapsed()) / 1e6;
    const QString title = view->property("title").toString();
    if (!title.startsWith(done))
        qFatal("the page at %s failed: %s", qPrintable(page.toString()), qPrintable(title));
    return {whole, title.mid(done.size()).toDouble()};
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();
    // The direct side: a name past the proxy, which the engine resolves to loopback itself.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags.replace("--proxy-bypass-list=<-loopback>", "--proxy-bypass-list=<-loopback>;direct.test");
    flags += " \"--host-resolver-rules=MAP direct.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);

    QGuiApplication app(argc, argv);
    Server server;
    sarn::ToolNetworkProxy *proxy = sarn::toolNetworkProxy();
    if (!proxy)
        qFatal("no tool network proxy");
    sarn::ToolNetworkTestSeams seams;
    seams.hosts.insert(u"proxied.test"_s, {QHostAddress(QHostAddress::LocalHost)});
    seams.publicEndpoints.append({QHostAddress(QHostAddress::LocalHost), server.port()});
    proxy->setTestSeams(seams);

    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport QtWebEngine\nWebEngineView {}\n", QUrl());
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
    if (!view)
        qFatal("no web view: %s", qPrintable(component.errorString()));
    view->setParentItem(window.contentItem());
    view->setSize(window.size());

    std::printf("a page fetching N resources at once from a loopback server: through the tool "
                "network proxy beside direct, %d runs each (ms)\n",
                runs);
    std::printf("%-22s %-8s %10s %10s %12s %12s\n", "case", "path", "load p50", "load p90",
                "fetches p50", "fetches p90");
    struct Case
    {
        const char *name;
        int count;
        int size;
    };
    const Case cases[] = {{"1 of 1 KiB", 1, 1024},
                          {"20 of 1 KiB", 20, 1024},
                          {"100 of 1 KiB", 100, 1024},
                          {"1 of 16 MiB", 1, 16 * 1024 * 1024}};
    int run = 0;
    sarn::bench::Verdicts verdicts;
    for (const Case &row : cases) {
        std::vector<double> whole[2];
        std::vector<double> fetches[2];
        for (int round = 0; round < warmUps + runs; ++round) {
            for (int path = 0; path < 2; ++path) {
                const Load measured = load(view.get(), path ? u"proxied.test"_s : u"direct.test"_s,
                                           server.port(), row.count, row.size, ++run);
                if (round < warmUps)
                    continue;
                whole[path].push_back(measured.wholeMs);
                fetches[path].push_back(measured.fetchesMs);
            }
        }
        for (int path = 0; path < 2; ++path)
            std::printf("%-22s %-8s %10.2f %10.2f %12.2f %12.2f\n", row.name,
                        path ? "proxy" : "direct", percentile(whole[path], 0.5),
                        percentile(whole[path], 0.9), percentile(fetches[path], 0.5),
                        percentile(fetches[path], 0.9));
        std::fflush(stdout);
        // Not noticeable: the proxy's median within the direct runs' own spread.
        verdicts.atMost(QString::fromLatin1(row.name) +
                            u": fetches through the proxy within the direct runs' spread"_s,
                        percentile(fetches[1], 0.5), percentile(fetches[0], 0.9),
                        u"p50 %1 ms"_s.arg(percentile(fetches[1], 0.5), 0, 'f', 2),
                        u"direct p50 %1 ms, p90 %2 ms"_s.arg(percentile(fetches[0], 0.5), 0, 'f', 2)
                            .arg(percentile(fetches[0], 0.9), 0, 'f', 2));
    }
    std::printf("server connections: %d; the proxy refused %d and accepted %d connections\n",
                server.connections(), proxy->refusedCount(), proxy->acceptedCount());
    return verdicts.finish();
}
