// The account side of one editor window: the sign-in sheet, a running save to the cloud
// library, the phase of the save progress pill, the last fetched account and the captures a
// library save waits for.
#pragma once

#include "editorclock.h"

#include <capture/capturerecords.h>
#include <service/desktopaccount.h>

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

// What the save progress pill of the top bar shows, in the order a save or share goes through.
enum class AccountSaveProgressPhase {
    CapturingPreview,
    PreviewDone,
    Uploading,
    SavingToMySarns,
    CreatingLink,
    Saved,
    LinkCopied,
};

// The flags and the phase notify when they change; the account record and the two pending
// captures, which have no equality, on every write. The phase is written only through the three
// operations below. The pill animates its own changes: a spring into a phase, a short ease-out
// when it hides.
class AccountSaveCoordinator : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isAccountAuthPresented
               READ isAccountAuthPresented
               WRITE setIsAccountAuthPresented
               NOTIFY isAccountAuthPresentedChanged)
    // A save of the open document to the cloud library is running.
    Q_PROPERTY(bool isSavingMySarn
               READ isSavingMySarn
               WRITE setIsSavingMySarn
               NOTIFY isSavingMySarnChanged)
    // Absent hides the pill.
    Q_PROPERTY(std::optional<AccountSaveProgressPhase> accountSaveProgressPhase
               READ accountSaveProgressPhase
               NOTIFY accountSaveProgressPhaseChanged)
    Q_PROPERTY(std::optional<SarnDesktopAccount> desktopAccountSnapshot
               READ desktopAccountSnapshot
               WRITE setDesktopAccountSnapshot
               NOTIFY desktopAccountSnapshotChanged)
    Q_PROPERTY(bool isLoadingDesktopAccountSnapshot
               READ isLoadingDesktopAccountSnapshot
               WRITE setIsLoadingDesktopAccountSnapshot
               NOTIFY isLoadingDesktopAccountSnapshotChanged)
    // A cover image the next still capture completes.
    Q_PROPERTY(std::shared_ptr<SarnAccountCoverCaptureContext> accountCoverCapture
               READ accountCoverCapture
               WRITE setAccountCoverCapture
               NOTIFY accountCoverCaptureChanged)
    // A preview video the in-page recording events complete.
    Q_PROPERTY(std::shared_ptr<SarnAccountVideoCaptureContext> accountVideoCapture
               READ accountVideoCapture
               WRITE setAccountVideoCapture
               NOTIFY accountVideoCaptureChanged)
    // clang-format on

public:
    // How long the saved phase stays before the pill hides.
    static constexpr std::chrono::milliseconds savedPhaseDuration{850};

    // The saved phase is timed on the given clock.
    explicit AccountSaveCoordinator(EditorClock &clock = EditorClock::system(),
                                    QObject *parent = nullptr);

    bool isAccountAuthPresented() const { return m_isAccountAuthPresented; }
    void setIsAccountAuthPresented(bool value);
    bool isSavingMySarn() const { return m_isSavingMySarn; }
    void setIsSavingMySarn(bool value);
    const std::optional<AccountSaveProgressPhase> &accountSaveProgressPhase() const
    {
        return m_accountSaveProgressPhase;
    }
    const std::optional<SarnDesktopAccount> &desktopAccountSnapshot() const
    {
        return m_desktopAccountSnapshot;
    }
    void setDesktopAccountSnapshot(const std::optional<SarnDesktopAccount> &value);
    bool isLoadingDesktopAccountSnapshot() const { return m_isLoadingDesktopAccountSnapshot; }
    void setIsLoadingDesktopAccountSnapshot(bool value);
    const std::shared_ptr<SarnAccountCoverCaptureContext> &accountCoverCapture() const
    {
        return m_accountCoverCapture;
    }
    void setAccountCoverCapture(const std::shared_ptr<SarnAccountCoverCaptureContext> &value);
    const std::shared_ptr<SarnAccountVideoCaptureContext> &accountVideoCapture() const
    {
        return m_accountVideoCapture;
    }
    void setAccountVideoCapture(const std::shared_ptr<SarnAccountVideoCaptureContext> &value);

    // Shows the phase.
    void setProgressPhase(AccountSaveProgressPhase phase);
    // Shows the saved phase and hides the pill savedPhaseDuration later, unless another phase
    // was shown meanwhile. A later call does not postpone the hiding of an earlier one.
    void showSavedPhase();
    // Hides the pill.
    void clearProgressPhase();

Q_SIGNALS:
    void isAccountAuthPresentedChanged();
    void isSavingMySarnChanged();
    void accountSaveProgressPhaseChanged();
    void desktopAccountSnapshotChanged();
    void isLoadingDesktopAccountSnapshotChanged();
    void accountCoverCaptureChanged();
    void accountVideoCaptureChanged();

private:
    void storeProgressPhase(std::optional<AccountSaveProgressPhase> phase);

    EditorClock &m_clock;
    bool m_isAccountAuthPresented = false;
    bool m_isSavingMySarn = false;
    std::optional<AccountSaveProgressPhase> m_accountSaveProgressPhase;
    std::optional<SarnDesktopAccount> m_desktopAccountSnapshot;
    bool m_isLoadingDesktopAccountSnapshot = false;
    std::shared_ptr<SarnAccountCoverCaptureContext> m_accountCoverCapture;
    std::shared_ptr<SarnAccountVideoCaptureContext> m_accountVideoCapture;
};
