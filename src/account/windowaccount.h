// The account side of one main window: whether the account sheet shows (and the sheet's state
// while it does), the account record last fetched for the signed-in user, and the one place the
// window gets a session token for the hosted web API, opening the sheet when nobody is signed
// in. Opening a document waits for a signed-in account here (admitsOpen): once one arrives the
// waiting open goes ahead, and closing the sheet drops it. A session the service no longer
// knows is announced once (sessionEnded); asked for a token after that, the sheet opens.
#pragma once

#include <service/desktopaccount.h>
#include <service/desktopaccountclient.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthClient;
class SarnAccountAuthSheet;

class WindowAccount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes its own.")

    Q_PROPERTY(bool isAccountAuthPresented READ isAccountAuthPresented NOTIFY presentedChanged)
    Q_PROPERTY(SarnAccountAuthSheet *sheet READ sheet NOTIFY presentedChanged)

public:
    WindowAccount(AuthClient &auth, SarnDesktopAccountClient webAPI, QString siteURL,
                  QObject *parent = nullptr);
    ~WindowAccount() override;

    AuthClient &auth() const { return m_auth; }
    const SarnDesktopAccountClient &webAPI() const { return m_webAPI; }

    bool isAccountAuthPresented() const { return m_sheet != nullptr; }
    SarnAccountAuthSheet *sheet() const { return m_sheet.get(); }
    // Shows a fresh sheet (a sheet already shown stays as it is).
    Q_INVOKABLE void presentAccountSheet();

    const std::optional<SarnDesktopAccount> &desktopAccountSnapshot() const { return m_snapshot; }
    void setDesktopAccountSnapshot(std::optional<SarnDesktopAccount> snapshot);
    bool isLoadingDesktopAccountSnapshot() const { return m_isLoadingSnapshot; }
    void setIsLoadingDesktopAccountSnapshot(bool loading);

    // The current session's token; nobody signed in, a session the service no longer knows, or
    // no token: the sheet opens and the error comes back.
    void requireSessionToken(SarnDesktopCallback<QString> done);
    // Fetches the signed-in user's record (limit 1) unless one of that user is held (force
    // fetches anyway); never reports a failure.
    void refreshDesktopAccount(bool force, std::function<void()> done = {});

    // Whether a document may open now; when not, the sheet opens and pendingOpenAdmitted or
    // pendingOpenDropped follows.
    bool admitsOpen();

Q_SIGNALS:
    void presentedChanged();
    void snapshotChanged();
    void loadingSnapshotChanged();
    void pendingOpenAdmitted();
    void pendingOpenDropped();
    // The service no longer knows the session: nobody is signed in now. Once per session.
    void sessionEnded();

private:
    void sheetAuthenticated();
    void sheetDismissed();
    void dismissSheet();

    AuthClient &m_auth;
    SarnDesktopAccountClient m_webAPI;
    QString m_siteURL;
    std::unique_ptr<SarnAccountAuthSheet, void (*)(SarnAccountAuthSheet *)> m_sheet;
    std::optional<SarnDesktopAccount> m_snapshot;
    bool m_isLoadingSnapshot = false;
    // Every fetch of the record takes the next number; only the latest one's answer is kept.
    quint64 m_snapshotGeneration = 0;
    QString m_loadingUserID;
    bool m_hasPendingOpen = false;
};
