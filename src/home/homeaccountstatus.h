// The signed-in state as the home shows it: whether someone is signed in (the account button's
// dot), the short confirmation after a sign-in, the credits line and the most variants one
// generation may ask for, derived from the user's account record. The window is its one writer.
#pragma once

#include <service/desktopaccount.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HomeAccountStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(bool showsLoginConfirmation READ showsLoginConfirmation NOTIFY changed)
    Q_PROPERTY(QString creditsFooterText READ creditsFooterText NOTIFY changed)
    Q_PROPERTY(int maxVariantCount READ maxVariantCount NOTIFY changed)
    // -1 without a record.
    Q_PROPERTY(int generateCreditCost READ generateCreditCost NOTIFY changed)
    // clang-format on

public:
    // The most variants any request asks for.
    static constexpr int maxPromptGenerationCount = 3;

    using QObject::QObject;

    bool isSignedIn() const { return m_isSignedIn; }
    bool showsLoginConfirmation() const { return m_showsConfirmation; }
    QString creditsFooterText() const;
    int maxVariantCount() const;
    int generateCreditCost() const;

    void update(bool isSignedIn, bool isLoadingRecord, std::optional<SarnDesktopAccount> record);
    void setShowsLoginConfirmation(bool shows);

Q_SIGNALS:
    void changed();

private:
    bool m_isSignedIn = false;
    bool m_isLoadingRecord = false;
    bool m_showsConfirmation = false;
    std::optional<SarnDesktopAccount> m_record;
};
