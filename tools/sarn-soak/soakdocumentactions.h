// The soak's actions on the open document: opening one of the samples in place of it (the
// save question answered as a person would, and the sign-in the open waits for with nobody
// signed in), the sidebar's cards, sliders and switches, undo and reload.
#pragma once

#include "soakaccountactions.h"
#include "soakcontext.h"

#include <QStringList>

namespace sarn::soak {

class SoakDocumentActions
{
public:
    SoakDocumentActions(SoakContext &context, SoakAccountActions &account)
        : m_context(context)
        , m_account(account)
    {}

    static const QStringList &samples();

    SoakOutcome open();
    SoakOutcome open(const QString &sample);
    SoakOutcome toggleCard();
    SoakOutcome dragSlider();
    SoakOutcome flipSwitch();
    SoakOutcome undo();
    SoakOutcome reload();

    // The first slider of the document's controls: its key and range; empty without one.
    struct Slider
    {
        QString key;
        double min = 0;
        double max = 1;
        // 0: any value between; else the value is kept to min + a whole number of steps.
        double step = 0;
    };
    Slider anySlider() const;

    // Answers a pending save question by clicking one of its buttons; what it chose.
    QString answerSaveQuestion();

private:
    // The rows of the sidebar with a visible child of that name (a slider, a switch).
    QList<QQuickItem *> rowsWith(const QString &childName) const;
    // A row's child of that name shown whole, scrolled into sight when its card is open.
    QQuickItem *rowInSight(const QString &childName);

    SoakContext &m_context;
    SoakAccountActions &m_account;
};

} // namespace sarn::soak
