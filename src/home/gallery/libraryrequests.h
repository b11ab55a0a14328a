// The cloud library's requests of the signed-in user: a token asked for just before each one,
// and one context they all run in. reset() (a sign-out or another user) deletes that context,
// which drops every request of the user before with its answer, and bumps the epoch, so an
// answer already handed over is never applied.
#pragma once

#include <service/desktopaccountclient.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SarnSessionTokenSource;

class SarnLibraryRequests
{
public:
    explicit SarnLibraryRequests(SarnSessionTokenSource *tokens);
    ~SarnLibraryRequests();

    SarnSessionTokenSource *tokens() const { return m_tokens; }
    // The context of the current user's requests and timers.
    QObject *context() const { return m_context.get(); }
    quint64 epoch() const { return m_epoch; }
    bool isCurrent(quint64 epoch) const { return epoch == m_epoch; }

    // With a token now, for a request of the current user; failed (when given) learns why there
    // is none, and nothing is sent.
    void withToken(std::function<void(const QString &)> then,
                   std::function<void(const SarnDesktopAccountError &)> failed = {});
    void reset();

private:
    SarnSessionTokenSource *m_tokens = nullptr;
    quint64 m_epoch = 0;
    std::unique_ptr<QObject> m_context;
};
