// The soak's actions on the editor around the open document: Save to My Sarns, a text overlay
// added (and at times undone), the web export sheet (cancelled, or an export written through the
// save panel), the Manage Controls sheet with a control renamed by typing, the version history
// (another version made active), Save As through the save panel with a typed name, the window
// resized from outside and full screen entered and left. Keys, clicks and typing go through the
// X server.
#pragma once

#include "soakcontext.h"

class QQuickItem;

namespace sarn::soak {

class SoakAccountActions;
class SoakDocumentActions;

class SoakEditorActions
{
public:
    SoakEditorActions(SoakContext &context, SoakDocumentActions &documents,
                      SoakAccountActions &account)
        : m_context(context)
        , m_documents(documents)
        , m_account(account)
    {}

    SoakOutcome saveToMySarns();
    SoakOutcome overlay();
    SoakOutcome webExport();
    SoakOutcome manageControls();
    SoakOutcome versions();
    SoakOutcome saveAs();
    SoakOutcome resize();
    SoakOutcome fullScreen();

private:
    // A document on the canvas: the one open, else a sample opened for it.
    bool hasRenderedDocument(QString &why);
    // Waits for the save panel, types the name over the proposed one and saves (or cancels);
    // answers a question to replace a file with Replace. savedPath: the file named, in the folder
    // the panel shows.
    bool useSavePanel(const QString &name, bool cancel, QString &why, QString &savedPath);
    QQuickItem *shown(const QString &name, int timeoutMs = 10000) const;

    SoakContext &m_context;
    SoakDocumentActions &m_documents;
    SoakAccountActions &m_account;
    int m_saved = 0;
};

} // namespace sarn::soak
