/*
 * Keeps one credential string either in memory or as a keyring entry reached through QtKeychain,
 * and answers reads asynchronously. The keyring variant builds a fresh job for each read, write or
 * deletion from the same service name and key, so all three address one entry. A read reports
 * through a callback bound to a context object, while writes and deletions return before their job
 * has finished. Whether a credential outlasts the run is judged separately, by asking the session
 * bus.
 */
#include "authcredentialstore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::Literals::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCredentials, "kelm.sarn.viewer.account", QtInfoMsg)

template<class Job>
Job *prepared(const QString &serviceName, const QString &key)
{
    // The job has no parent and deletes itself after finishing, so a caller starts it and must not
    // keep the pointer beyond that.
    auto *job = new Job(serviceName);
    job->setAutoDelete(true);
    // Never the library's plain-file fallback: no Secret Service, no stored credential.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

void MemoryCredentialStore::load(QObject *context, std::function<void(std::optional<QString>)> done)
{
    // The zero timer delivers on a later event loop turn, never inside load(). The value is copied
    // now, so a save or erase before that turn does not change the answer.
    QTimer::singleShot(0, context,
                       [done = std::move(done), credential = m_credential] { done(credential); });
}

SecretServiceCredentialStore::SecretServiceCredentialStore(QString serviceName, QString key)
    : m_serviceName(std::move(serviceName))
    , m_key(std::move(key))
{}

void SecretServiceCredentialStore::load(QObject *context,
                                        std::function<void(std::optional<QString>)> done)
{
    auto *job = prepared<QKeychain::ReadPasswordJob>(m_serviceName, m_key);
    // The connection below lives as long as the job, not the context, so this pointer is what
    // tells that the context has gone; done is then not called.
    QPointer<QObject> guard(context);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [guard, done = std::move(done)](QKeychain::Job *finished) {
                         if (!guard)
                             return;
                         auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
                         if (read->error() == QKeychain::NoError) {
                             done(read->textData());
                             return;
                         }
                         // A missing entry is the normal state before the first sign-in, so it is
                         // not logged, though both cases answer none.
                         if (read->error() != QKeychain::EntryNotFound)
                             qCWarning(lcCredentials) << "the keyring could not be read";
                         done(std::nullopt);
                     });
    job->start();
}

void SecretServiceCredentialStore::save(const QString &credential)
{
    auto *job = prepared<QKeychain::WritePasswordJob>(m_serviceName, m_key);
    job->setTextData(credential);
    QObject::connect(job, &QKeychain::Job::finished, job, [](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError)
            qCWarning(lcCredentials) << "the sign-in is kept for this run only: no keyring";
    });
    job->start();
}

void SecretServiceCredentialStore::erase()
{
    prepared<QKeychain::DeletePasswordJob>(m_serviceName, m_key)->start();
}

bool SecretServiceCredentialStore::keepsAcrossRuns() const
{
    const QString name = u"org.freedesktop.secrets"_s;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    if (daemon->isServiceRegistered(name).value())
        return true;
    // A Secret Service that is not running yet still counts if the bus can start it. A failed
    // reply to the check above reads as false and also ends up here.
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}
