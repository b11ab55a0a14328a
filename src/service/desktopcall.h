// One HTTP exchange with the hosted services, with the time-outs of the client: the request
// gives up when no byte moved for its time-out (60 s, 200 s for the tool update) or when the
// whole exchange outlasts 600 s, measured on the service clock. It belongs to its context:
// when the context goes, the exchange is aborted and nothing is reported.
//
// The one place a reply of the hosted services is read. Its body is taken as it arrives, up to
// the limit of its route's kind (desktopreplylimits.h); a reply that announces a longer body, or
// brings one, is aborted there and fails as the transport's failure, with words that say so.
// The network's own buffer is kept small, so a server sending faster than the thread reads
// cannot fill memory either. (Qt reads a chunk of a chunked body through while its bytes keep
// coming, whatever the buffer: a sender of one endless chunk faster than that copy, as on the
// loopback, still gets megabytes ahead of the call.)
#pragma once

#include "desktopreplylimits.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class SarnServiceClock;
class SarnServiceTimer;

// What came back: an HTTP answer (status and body), or the transport's failure.
struct SarnHttpOutcome
{
    bool isHTTP = false;
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QString reason; // the status line's words, as the server gave them
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString errorText;     // the transport's words when it failed
    bool tooLarge = false; // refused for announcing or bringing more than its kind's limit
};

struct SarnHttpTimeouts
{
    std::chrono::milliseconds idle{60'000};
    std::chrono::milliseconds total{600'000};
};

class SarnDesktopCall : public QObject
{
    Q_OBJECT

public:
    using Finished = std::function<void(const SarnHttpOutcome &)>;

    // The most bytes the network holds for a reply before the call has read them.
    static constexpr qint64 networkBufferBytes = 256 * 1024;

    // Starts the exchange at once. replyKind: what the route answers, which sets how much of the
    // reply is read. body: the bytes to send, or a device to stream them from (which the call
    // then owns); neither for a request without a body.
    static void start(QNetworkAccessManager &network, SarnServiceClock &clock,
                      QNetworkRequest request, const QByteArray &method, SarnReplyKind replyKind,
                      std::optional<QByteArray> body, std::unique_ptr<QIODevice> device,
                      SarnHttpTimeouts timeouts, QObject *context, Finished finished);

    ~SarnDesktopCall() override;

private:
    SarnDesktopCall(QObject *context, SarnReplyKind replyKind, Finished finished);
    void checkAnnouncedLength();
    void readArrived();
    void refuseTooLarge();
    void finish();
    void timeOut();

    Finished m_finished;
    SarnReplyKind m_replyKind;
    qint64 m_limit;
    // The body as it came, piece by piece: it is joined once, when whole, so a body growing to
    // its limit is never copied on the way.
    QList<QByteArray> m_pieces;
    qint64 m_received = 0;
    bool m_tooLarge = false;
    std::unique_ptr<QIODevice> m_device;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<SarnServiceTimer> m_idle;
    std::unique_ptr<SarnServiceTimer> m_total;
    bool m_timedOut = false;
    bool m_sendsWithoutDelay = false;
};
