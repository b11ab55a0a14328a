// Where the sign-in client keeps the device credential the service hands out, so a sign-in
// outlives the run: the desktop's Secret Service (through QtKeychain, never its plain-file
// fallback). Session tokens are never stored. A desktop without a Secret Service keeps the
// credential for the run alone: the user signs in again next time.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AuthCredentialStore
{
public:
    virtual ~AuthCredentialStore() = default;

    // Answers the stored credential, none when there is none or the store cannot be reached.
    virtual void load(QObject *context, std::function<void(std::optional<QString>)> done) = 0;
    virtual void save(const QString &credential) = 0;
    virtual void erase() = 0;
    // Whether a credential saved now is there for the next run; the sign-in sheet says so when
    // it is not.
    virtual bool keepsAcrossRuns() const = 0;
};

// Kept for the run alone.
class MemoryCredentialStore : public AuthCredentialStore
{
public:
    void load(QObject *context, std::function<void(std::optional<QString>)> done) override;
    void save(const QString &credential) override { m_credential = credential; }
    void erase() override { m_credential.reset(); }
    bool keepsAcrossRuns() const override { return false; }

private:
    std::optional<QString> m_credential;
};

// The desktop's Secret Service, under the app's service name and a key per sign-in service.
class SecretServiceCredentialStore : public AuthCredentialStore
{
public:
    SecretServiceCredentialStore(QString serviceName, QString key);

    void load(QObject *context, std::function<void(std::optional<QString>)> done) override;
    void save(const QString &credential) override;
    void erase() override;
    // While the session bus has a Secret Service, running or started on demand.
    bool keepsAcrossRuns() const override;

private:
    QString m_serviceName;
    QString m_key;
};
