// The one way the home asks the hosted service to generate a tool: the service's request value
// (the create page's draft makes it) is checked, sent with a token asked for now, and its job
// handed to the cloud library, which shows and follows it while the home turns
// to My Sarns. The skill package's ticket is opened in the browser only when it is https.
#pragma once

#include <service/desktopaccountclient.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HomeAccountStatus;
class HomeActions;
class HomeNavigationModel;
class SarnMySarnsStore;
class SarnSessionTokenSource;

class HomeGenerationSubmission : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // clang-format on

public:
    // client: none without the hosted web API (submit is refused with the reason).
    HomeGenerationSubmission(std::optional<SarnDesktopAccountClient> client,
                             SarnSessionTokenSource &tokens, HomeActions &actions,
                             HomeAccountStatus &status, SarnMySarnsStore &library,
                             HomeNavigationModel &navigation, QObject *parent = nullptr);

    bool isSubmitting() const { return m_isSubmitting; }
    QString errorMessage() const { return m_errorMessage; }
    bool isAvailable() const { return m_client.has_value(); }

public Q_SLOTS:
    // Ignored while one is on its way; nobody signed in: the account sheet opens and the
    // request fails.
    void submit(const SarnDesktopGenerateValue &value);
    // A prompt alone, for the page's QML.
    void submitPrompt(const QString &prompt, int variantCount);
    void downloadSkillPackage();
    void clearError();

Q_SIGNALS:
    // The job is listed in My Sarns; the create page starts over.
    void submitted(const SarnDesktopGenerationJob &job);
    void failed(const QString &message);
    void isSubmittingChanged();
    void errorMessageChanged();

private:
    void setSubmitting(bool submitting);
    void fail(const QString &message);
    // With a token now; none: the sheet opens and the error is shown.
    void withToken(std::function<void(const QString &)> then);

    std::optional<SarnDesktopAccountClient> m_client;
    SarnSessionTokenSource &m_tokens;
    HomeActions &m_actions;
    HomeAccountStatus &m_status;
    SarnMySarnsStore &m_library;
    HomeNavigationModel &m_navigation;
    bool m_isSubmitting = false;
    QString m_errorMessage;
};
