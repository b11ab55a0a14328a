// One HTTP exchange with the hosted services, with the time-outs of the client: the request
// gives up when no byte moved for its time-out (60 s, 200 s for the tool update) or when the
// whole exchange outlasts 600 s, measured on the service clock. It belongs to its context:
// when the context goes, the exchange is aborted and nothing is reported.
#pragma once

#include <QByteArray>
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
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString errorText; // the transport's words when it failed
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

    // Starts the exchange at once. body: the bytes to send, or a device to stream them from
    // (which the call then owns); neither for a request without a body.
    static void start(QNetworkAccessManager &network, SarnServiceClock &clock,
                      QNetworkRequest request, const QByteArray &method,
                      std::optional<QByteArray> body, std::unique_ptr<QIODevice> device,
                      SarnHttpTimeouts timeouts, QObject *context, Finished finished);

    ~SarnDesktopCall() override;

private:
    SarnDesktopCall(QObject *context, Finished finished);
    void finish();
    void timeOut();

    Finished m_finished;
    std::unique_ptr<QIODevice> m_device;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<SarnServiceTimer> m_idle;
    std::unique_ptr<SarnServiceTimer> m_total;
    bool m_timedOut = false;
};
