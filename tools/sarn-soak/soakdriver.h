// The soak's loop: until the time is up, one action after another, picked at random by weight
// from those that fit what the window shows, each logged as it starts and ends. An action whose
// effect did not come in time is logged and the windows are put back to a known state.
#pragma once

#include "soakaccountactions.h"
#include "soakcaptureactions.h"
#include "soakcontext.h"
#include "soakdocumentactions.h"
#include "soakeditoractions.h"
#include "soakhomeactions.h"
#include "soaklog.h"
#include "soakphoneactions.h"
#include "soakwindowactions.h"

#include <QDeadlineTimer>

#include <functional>

namespace sarn::soak {

class SoakDriver
{
public:
    SoakDriver(SoakContext &context, const QString &phoneProgram);

    // Picks from the named actions alone, to soak one part of the window at a time; false, and
    // nothing changed, when a name is not an action's.
    bool keepOnly(const QStringList &names);

    // Runs for the time given; answers the process's exit code (0 once the time is up). Signed
    // in first through the sheet when asked; a freeze of the window's thread for three seconds
    // injected after the first actions when asked (to show the soak counts it).
    int run(std::chrono::milliseconds duration, bool signIn, bool injectFreeze);
    // Signs in through the sheet and waits until the keyring holds the sign-in; the exit code.
    int signInOnly();

private:
    struct Action
    {
        QString name;
        int weight;
        std::function<SoakOutcome()> run;
        // Works on the open document: one is opened first when the home shows.
        bool onDocument = false;
    };

    void perform(const Action &action);
    void recover();
    // The focus and the popups over the window, for a line after an action without effect.
    QString windowState() const;

    SoakContext &m_context;
    SoakLog m_log;
    SoakAccountActions m_account;
    SoakDocumentActions m_document;
    SoakHomeActions m_home;
    SoakEditorActions m_editor;
    SoakWindowActions m_windows;
    SoakCaptureActions m_captures;
    SoakPhoneActions m_phones;
    QList<Action> m_actions;
    int m_count = 0;
    int m_done = 0;
    int m_skipped = 0;
    int m_noEffect = 0;
};

} // namespace sarn::soak
