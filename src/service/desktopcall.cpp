#include "desktopcall.h"

#include "lowdelayconnections.h"
#include "serviceclock.h"

#include <QBuffer>
#include <QIODevice>
#include <QNetworkAccessManager>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

SarnDesktopCall::SarnDesktopCall(QObject *context, SarnReplyKind replyKind, Finished finished)
    : QObject(context)
    , m_finished(std::move(finished))
    , m_replyKind(replyKind)
    , m_limit(sarn::replyByteLimit(replyKind))
{}

SarnDesktopCall::~SarnDesktopCall()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void SarnDesktopCall::start(QNetworkAccessManager &network, SarnServiceClock &clock,
                            QNetworkRequest request, const QByteArray &method,
                            SarnReplyKind replyKind, std::optional<QByteArray> body,
                            std::unique_ptr<QIODevice> device, SarnHttpTimeouts timeouts,
                            QObject *context, Finished finished)
{
    auto *call = new SarnDesktopCall(context, replyKind, std::move(finished));
    // A body in memory is streamed through a buffer over the same bytes, never copied.
    if (body && !device) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*body);
        buffer->open(QIODevice::ReadOnly);
        device = std::move(buffer);
    }
    call->m_device = std::move(device);
    if (call->m_device) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, call->m_device->size());
        // Its length is known: a device read as it goes is streamed too, never gathered first.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    }
    call->m_reply = network.sendCustomRequest(request, method, call->m_device.get());
    QNetworkReply *reply = call->m_reply;
    // The network's thread takes the buffer's size only once the exchange has started there,
    // which for a request with a body is a turn of the event loop after this: a size set before
    // is kept by the reply alone, and that thread then reads on as fast as the server sends,
    // queueing it all for this one. So the size is set again once that start has been handed
    // over (events are taken in the order they were posted): the body is fed from this thread,
    // and its reply is read only once it is sent.
    reply->setReadBufferSize(networkBufferBytes);
    if (call->m_device) {
        QMetaObject::invokeMethod(
            reply, [reply] { reply->setReadBufferSize(networkBufferBytes); }, Qt::QueuedConnection);
    }
    call->m_idle = clock.start(timeouts.idle, call, [call] { call->timeOut(); });
    call->m_total = clock.start(timeouts.total, call, [call] { call->timeOut(); });
    // Any byte that moves restarts the idle wait.
    const auto moved = [call](qint64, qint64) {
        if (call->m_idle)
            call->m_idle->restart();
    };
    connect(reply, &QNetworkReply::uploadProgress, call, moved);
    if (call->m_device) {
        // A body's last piece would wait for the peer's delayed acknowledgement
        // (lowdelayconnections.h): no delay once the body flows, and again once it is all sent.
        const QUrl peer = request.url();
        connect(reply, &QNetworkReply::uploadProgress, call, [call, peer](qint64 sent, qint64) {
            if (sent > 0 && !std::exchange(call->m_sendsWithoutDelay, true))
                sarn::sendWithoutDelayTo(peer);
        });
        connect(reply, &QNetworkReply::requestSent, call,
                [peer] { sarn::sendWithoutDelayTo(peer); });
    }
    connect(reply, &QNetworkReply::downloadProgress, call, moved);
    connect(reply, &QNetworkReply::metaDataChanged, call, &SarnDesktopCall::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, call, &SarnDesktopCall::readArrived);
    connect(reply, &QNetworkReply::finished, call, &SarnDesktopCall::finish);
}

void SarnDesktopCall::checkAnnouncedLength()
{
    const QVariant length =
        m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    if (length.isValid() && length.toLongLong() > m_limit)
        refuseTooLarge();
}

void SarnDesktopCall::readArrived()
{
    if (!m_reply || m_tooLarge)
        return;
    // One byte past the limit tells a body over it from one at it.
    const qint64 wanted = std::min(m_reply->bytesAvailable(), m_limit + 1 - m_received);
    if (wanted > 0) {
        m_pieces.append(m_reply->read(wanted));
        m_received += m_pieces.constLast().size();
    }
    if (m_received > m_limit)
        refuseTooLarge();
}

void SarnDesktopCall::refuseTooLarge()
{
    m_tooLarge = true;
    m_pieces.clear();
    if (m_reply && !m_reply->isFinished())
        m_reply->abort(); // finish() follows and reports it
}

void SarnDesktopCall::timeOut()
{
    m_timedOut = true;
    if (m_reply)
        m_reply->abort(); // finish() follows and reports the time-out
}

void SarnDesktopCall::finish()
{
    m_idle.reset();
    m_total.reset();
    SarnHttpOutcome outcome;
    QNetworkReply *reply = m_reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!m_timedOut && status.isValid()) {
        checkAnnouncedLength();
        readArrived();
    }
    if (m_timedOut) {
        outcome.networkError = QNetworkReply::TimeoutError;
        outcome.errorText = u"The request timed out."_s;
    } else if (m_tooLarge) {
        outcome.networkError = QNetworkReply::UnknownContentError;
        outcome.errorText = sarn::replyTooLargeText(m_replyKind);
        outcome.tooLarge = true;
    } else if (status.isValid()) {
        outcome.isHTTP = true;
        outcome.status = status.toInt();
        outcome.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        outcome.body.reserve(m_received);
        for (const QByteArray &piece : std::as_const(m_pieces))
            outcome.body += piece;
        m_pieces.clear();
        outcome.headers = reply->rawHeaderPairs();
    } else {
        outcome.networkError = reply->error();
        outcome.errorText = reply->errorString();
    }
    reply->deleteLater();
    m_reply.clear();
    const Finished finished = std::move(m_finished);
    deleteLater();
    if (finished)
        finished(outcome);
}
