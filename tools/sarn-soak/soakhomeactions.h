// The soak's actions on the home: back to it from a document, its pages (Build a Tool, the Tool
// Gallery and its tags, My Sarns, Learn), the gallery scrolled with the wheel and a tool opened
// from it, a learn article read and left, My Sarns' items opened, renamed (typed), duplicated
// and their copies deleted, and a tool asked of the generation service with a typed prompt.
// Clicks, the wheel and typing go through the X server.
#pragma once

#include "soakcontext.h"

#include <home/homenavigationmodel.h>

namespace sarn::soak {

class SoakAccountActions;
class SoakDocumentActions;

class SoakHomeActions
{
public:
    SoakHomeActions(SoakContext &context, SoakDocumentActions &documents,
                    SoakAccountActions &account)
        : m_context(context)
        , m_documents(documents)
        , m_account(account)
    {}

    SoakOutcome home();
    SoakOutcome gallery();
    SoakOutcome learn();
    SoakOutcome mySarns();
    SoakOutcome create();

    bool isHomeShown() const;

private:
    // Back to the home (the document closed, its question answered) and on the page.
    bool showPage(HomeNavigationModel::Page page, QString &why);
    bool goHome(QString &why);
    // A visible card of the page shown whole, picked at random; its id after the prefix.
    QQuickItem *anyCard(const QString &prefix) const;
    // Waits for the gallery item's document on the canvas: a load of its own, rendered.
    bool waitForOpenedDocument(const QUuid &before);

    SoakContext &m_context;
    SoakDocumentActions &m_documents;
    SoakAccountActions &m_account;
};

} // namespace sarn::soak
