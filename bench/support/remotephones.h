// The phones of the remote benchmark and its floors: phones over loopback on a thread of their
// own, with what they heard and when, and the same frames between two bare sockets.
#pragma once

#include "support/eventloop.h"

#include <remote/remotecodec.h>
#include <remote/remoteframereader.h>
#include <remote/remotestatepublisher.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sarn::bench {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

// Fractional milliseconds, so 1,500 microseconds come out as 1.5; the result is negative when to
// lies before from.
inline double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The message has to be one the codec can encode: std::get throws when the result holds something
// other than the frame's bytes.
inline QByteArray frameOf(const SarnRemoteMessage &message)
{
    return std::get<QByteArray>(SarnRemoteCodec::encode(message));
}

// The round number travels as the control's value, so read() can tell which round a state belongs
// to. The key "round" has to match the one read() looks for, and "phone-0" is the name
// connectPhones gives its first phone by default.
inline SarnRemoteMessage setValue(int round)
{
    SarnRemoteMessage message =
        SarnRemoteMessage::outgoing(SarnRemoteMessageType::FullControlEvent);
    message.fullControlEvent =
        SarnRemoteFullControlEvent{SarnRemoteFullControlEventKind::SetValue,
                                   u"shape"_s,
                                   u"round"_s,
                                   SarnRemoteControlValue::number(double(round)),
                                   std::nullopt,
                                   u"phone-0"_s,
                                   message.sentAt};
    return message;
}

// One phone's socket on the phones' thread, with what it has heard.
struct BenchPhone
{
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    // Belongs to one socket, because a frame may arrive in pieces and the beginning has to be kept
    // until the next readyRead.
    SarnRemoteFrameReader reader{SarnRemoteCodec::maximumPayloadLength};
};

// Everything here lives on the phones' thread; the host's thread reads the results under the
// lock once the phones are done.
struct Phones
{
    // Its thread decides where run() and post() do their work. Sockets and timers have to be made,
    // used and deleted in such work, since Qt ties them to the thread they were made on.
    QObject context;
    std::vector<std::unique_ptr<BenchPhone>> phones;
    std::mutex lock;
    // Set value phase.
    int awaitedRound = -1;
    // Where the host's share goes, written by the host's thread under the lock.
    Clock::time_point handledAt;
    // read() measures outboundMs from here, so it has to be set before the round's states reach
    // the phones.
    Clock::time_point broadcastAt;
    std::vector<double> inboundMs;
    std::vector<double> waitedMs;
    std::vector<double> sendingMs;
    std::vector<double> outboundMs;
    Clock::time_point sentAt;
    std::vector<double> arrivalsMs;
    // Counts matching states, not distinct phones: a phone that hears the same round twice adds
    // two.
    int arrivedThisRound = 0;
    // Zero means not measured yet; the first matching state sets it and later ones leave it.
    qsizetype stateFrameBytes = 0;
    // Atomic, so another thread can poll it without taking the lock.
    std::atomic<int> welcomed{0};
    // Ping phase.
    std::deque<Clock::time_point> pingsSent;
    std::vector<double> pingMs;
    QTimer *pinger = nullptr;
    // The storm's sockets.
    std::vector<std::unique_ptr<QTcpSocket>> storm;
    std::atomic<int> stormSettled{0};
    std::vector<bool> settled;

    // Blocks until the work is done, so the work may capture the caller's locals by reference.
    // Calling it from the phones' thread itself would deadlock, and without a running event loop
    // there it would never return.
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    }
    // Without waiting for it: the calling thread goes on with its own work meanwhile.
    void post(const std::function<void()> &work)
    {
        // The functor is copied into the queued event, but whatever it captures by reference must
        // still exist when the phones' thread gets to it.
        QMetaObject::invokeMethod(&context, work, Qt::QueuedConnection);
    }

    // Phones phone-<first> … phone-<first + count - 1>, each greeting as soon as it is in.
    void connectPhones(quint16 port, int count, int first = 0)
    {
        for (int i = first; i < first + count; ++i) {
            auto phone = std::make_unique<BenchPhone>();
            // Stays valid when the vector grows: only the unique_ptrs move, not the phones they
            // hold.
            BenchPhone *raw = phone.get();
            // The place in the vector, not the number in the name: with first = 5 and no phones
            // yet, phone-5 gets index 0 and is the one read() treats as the sender.
            const int index = int(phones.size());
            QObject::connect(raw->socket.get(), &QTcpSocket::readyRead, &context,
                             [this, raw, index] { read(*raw, index); });
            QObject::connect(raw->socket.get(), &QTcpSocket::connected, &context, [this, raw, i] {
                SarnRemoteMessage hello = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Hello);
                hello.client =
                    SarnRemoteClientInfo{u"phone-"_s + QString::number(i),
                                         u"Phone "_s + QString::number(i), u"ios"_s, u"1"_s};
                raw->socket->write(frameOf(hello));
            });
            // Returns at once; the connection is made later by the thread's event loop, so a
            // caller has to wait for welcomed before relying on the phones.
            raw->socket->connectToHost(QHostAddress::LocalHost, port);
            phones.push_back(std::move(phone));
        }
    }

    void read(BenchPhone &phone, int index)
    {
        // Taken before anything is decoded, so the decoding is not counted; all messages completed
        // by this read share the one arrival time.
        const Clock::time_point now = Clock::now();
        phone.reader.append(phone.socket->readAll());
        while (std::optional<SarnRemoteMessage> message = phone.reader.next()) {
            std::lock_guard guard(lock);
            if (message->type == SarnRemoteMessageType::Welcome && message->viewer)
                ++welcomed;
            if (message->type == SarnRemoteMessageType::Pong && !pingsSent.empty()) {
                // Pongs carry no match to their ping here; they are paired in order, which holds
                // because only phone 0 pings, over one TCP connection. With pings at 0 and 20 ms
                // and pongs at 23 and 25 ms, the trips are 23 and 5 ms.
                pingMs.push_back(msBetween(pingsSent.front(), now));
                pingsSent.pop_front();
            }
            // Phone 0 sends the values, so the states it hears itself are left out of the
            // arrivals.
            if (message->type != SarnRemoteMessageType::ViewerState || !message->viewer ||
                index == 0)
                continue;
            for (const SarnRemoteControlState &control : message->viewer->controls) {
                const double *round = std::get_if<double>(&control.value.value);
                // While round 7 is awaited, a late state still showing 6 is passed over. Before
                // the first round awaitedRound is -1, and no state counts.
                if (control.key == u"round"_s && round && awaitedRound >= 0 &&
                    int(*round) == awaitedRound) {
                    arrivalsMs.push_back(msBetween(sentAt, now));
                    outboundMs.push_back(msBetween(broadcastAt, now));
                    ++arrivedThisRound;
                    if (stateFrameBytes == 0)
                        stateFrameBytes = frameOf(*message).size();
                }
            }
        }
    }

    // Has to run on the phones' thread, after connectPhones, because it writes to phone 0's
    // socket.
    void sendRound(int round)
    {
        std::lock_guard guard(lock);
        awaitedRound = round;
        arrivedThisRound = 0;
        // Set before the message is built and written, so the phone's own encoding is part of the
        // measured time.
        sentAt = Clock::now();
        phones[0]->socket->write(frameOf(setValue(round)));
        // Hands the frame to the kernel now rather than when control returns to the event loop.
        phones[0]->socket->flush();
    }

    // Runs on the phones' thread, as the timer's parent lives there. Only one pinger is kept track
    // of, so stopPinging comes before another start.
    void startPinging(int intervalMs)
    {
        pinger = new QTimer(&context);
        pinger->setTimerType(Qt::PreciseTimer);
        QObject::connect(pinger, &QTimer::timeout, &context, [this] {
            std::lock_guard guard(lock);
            pingsSent.push_back(Clock::now());
            phones[0]->socket->write(
                frameOf(SarnRemoteMessage::outgoing(SarnRemoteMessageType::Ping)));
            phones[0]->socket->flush();
        });
        pinger->start(intervalMs);
    }

    void stopPinging()
    {
        // Deleting a null pointer does nothing, so this may be called without a pinger, as
        // PhoneThread's destructor may do.
        delete pinger;
        pinger = nullptr;
    }

    // Opens them all at once; each greets the host as soon as it is in. One is settled once it
    // is in or turned away, whichever the phones' thread hears of first.
    void openStorm(quint16 port, int wave, int count)
    {
        stormSettled = 0;
        settled.assign(size_t(count), false);
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            QTcpSocket *raw = socket.get();
            const auto settle = [this, i] {
                // A socket that got in can still report an error when the host closes it later;
                // the flag keeps it from counting twice. Of 100 sockets, 60 let in and then closed
                // and 40 refused give 100, not 160.
                if (!settled[size_t(i)]) {
                    settled[size_t(i)] = true;
                    ++stormSettled;
                }
            };
            QObject::connect(raw, &QTcpSocket::connected, &context, [raw, wave, i, settle] {
                SarnRemoteMessage hello = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Hello);
                hello.client = SarnRemoteClientInfo{u"stranger-%1-%2"_s.arg(wave).arg(i),
                                                    u"Stranger"_s, u"ios"_s, u"1"_s};
                raw->write(frameOf(hello));
                // Settled means the greeting was written, not that the host has read or answered
                // it.
                settle();
            });
            QObject::connect(raw, &QTcpSocket::errorOccurred, &context, settle);
            raw->connectToHost(QHostAddress::LocalHost, port);
            storm.push_back(std::move(socket));
        }
    }

    // Opens them all at once and says nothing on any. One is settled once it is in or turned
    // away.
    void openSilent(quint16 port, int count)
    {
        stormSettled = 0;
        // The flags, the counter and the socket list are shared with openStorm. Call dropStorm
        // before opening another lot, or a late signal from an old socket would mark the new
        // socket of the same index.
        settled.assign(size_t(count), false);
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            const auto settle = [this, i] {
                if (!settled[size_t(i)]) {
                    settled[size_t(i)] = true;
                    ++stormSettled;
                }
            };
            QObject::connect(socket.get(), &QTcpSocket::connected, &context, settle);
            QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &context, settle);
            socket->connectToHost(QHostAddress::LocalHost, port);
            storm.push_back(std::move(socket));
        }
    }

    void dropStorm()
    {
        for (const auto &socket : storm) {
            // Cuts the settle handlers first, so that aborting cannot change the counts any more.
            socket->disconnect(&context);
            socket->abort();
        }
        storm.clear();
    }
};

struct PhoneThread
{
    QThread thread;
    Phones phones;

    PhoneThread()
    {
        // Must happen on the thread that made the context, and before any run(), whose work would
        // otherwise not go to the new thread.
        phones.context.moveToThread(&thread);
        thread.start();
    }
    ~PhoneThread()
    {
        // The timer and sockets are deleted on their own thread while its event loop still runs;
        // only then is the loop ended and the thread joined, as a QThread must not be destroyed
        // while running.
        phones.run([this] {
            phones.stopPinging();
            phones.dropStorm();
            phones.phones.clear();
        });
        thread.quit();
        thread.wait();
    }
};

// The floor: the same two frame sizes between two bare sockets, one on each thread, each side
// reading its frame whole before it answers.
struct BareLoopback
{
    QTcpServer server;
    PhoneThread side;
    // Owned by the server, which is its parent; it lives on the thread that built the loopback.
    QTcpSocket *answerer = nullptr;
    QByteArray received;
    QByteArray heard;
    QByteArray out;
    QByteArray answer;
    std::unique_ptr<QTcpSocket> socket;
    std::atomic<int> done{0};
    std::vector<double> trips;

    // Only the sizes matter, the bytes are filler. Both must be above zero, or the loops that take
    // whole frames off the buffers would never end.
    BareLoopback(qsizetype outBytes, qsizetype backBytes)
        : out(outBytes, 'a')
        , answer(backBytes, 'b')
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            answerer = server.nextPendingConnection();
            QObject::connect(answerer, &QTcpSocket::readyRead, [this] {
                received += answerer->readAll();
                // TCP keeps no frame borders: with frames of 300 bytes, reads of 200 and 150 give
                // one answer and leave 50 bytes for the next.
                while (received.size() >= out.size()) {
                    received.remove(0, out.size());
                    answerer->write(answer);
                    answerer->flush();
                }
            });
        });
        Phones &phones = side.phones;
        phones.run([this, &phones] {
            socket = std::make_unique<QTcpSocket>();
            QObject::connect(socket.get(), &QTcpSocket::readyRead, &phones.context,
                             [this, &phones] {
                                 heard += socket->readAll();
                                 while (heard.size() >= answer.size()) {
                                     heard.remove(0, answer.size());
                                     // Stored before done goes up, so a thread that has seen the
                                     // new count can read the trip.
                                     trips.push_back(msBetween(phones.sentAt, Clock::now()));
                                     ++done;
                                 }
                             });
            socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
            // The handshake is the kernel's: the server's thread need not run for it.
            socket->waitForConnected(5000);
        });
        if (!sarn::bench::waitFor([this] { return answerer != nullptr; }, 5000))
            qFatal("the bare loopback did not connect");
    }

    ~BareLoopback()
    {
        // The socket has to be deleted on the phones' thread, which the side member stops only
        // after this body.
        side.phones.run([this] { socket.reset(); });
    }

    // One trip at a time: sentAt holds a single start.
    void trip()
    {
        const int before = done.load();
        side.phones.run([this] {
            side.phones.sentAt = Clock::now();
            socket->write(out);
            socket->flush();
        });
        // This loop also runs the answerer. The count changes on the other thread and does not
        // wake it, so the return may come up to a heartbeat late, but the trip was timed on the
        // phones' thread.
        if (!sarn::bench::waitFor([&] { return done.load() > before; }, 5000))
            qFatal("the bare round trip got no answer");
    }
};

// The floor of the gathering: a bare timer of the same delay and kind, on this thread.
struct BareTimer
{
    QTimer timer;
    Clock::time_point started;
    std::vector<double> lateness;

    BareTimer()
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Keeps only the excess over the delay: firing 0.4 ms after it was due is recorded as
            // 0.4.
            lateness.push_back(msBetween(started, Clock::now()) -
                               SarnRemoteStatePublisher::viewerStateDelayMs);
        });
    }

    void wait()
    {
        const size_t before = lateness.size();
        started = Clock::now();
        timer.start(SarnRemoteStatePublisher::viewerStateDelayMs);
        if (!sarn::bench::waitFor([&] { return lateness.size() > before; }, 5000))
            qFatal("the bare timer never fired");
    }
};

} // namespace sarn::bench
