#include "documentloadwatch.h"

#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>

using namespace Qt::Literals::StringLiterals;

DocumentLoadWatch::DocumentLoadWatch(const DocumentFlowsContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{}

void DocumentLoadWatch::cancelTimeout()
{
    if (m_timeoutToken)
        m_context.clock.cancel(*m_timeoutToken);
    m_timeoutToken.reset();
}

void DocumentLoadWatch::startTimeout(const QUuid &loadID)
{
    cancelTimeout();
    MainWindowState &state = m_context.state;
    m_timeoutToken = m_context.clock.schedule(previewLoadTimeout, this, [this, &state, loadID] {
        m_timeoutToken.reset();
        if (state.session().loadID() != loadID || !state.canvasPresentation().isPreviewLoading())
            return;
        state.canvasPresentation().show();
        m_context.notice.presentErrorNotice(
            u"This Sarn took too long to render. The file opened, but the preview runtime did "
            u"not finish loading."_s);
    });
}

void DocumentLoadWatch::handleDocumentRendered(const QUuid &loadID)
{
    MainWindowState &state = m_context.state;
    if (loadID != state.session().loadID())
        return;
    cancelTimeout();
    state.canvasPresentation().show();
    state.session().handleDocumentRendered(loadID);
}

void DocumentLoadWatch::handleDocumentLoadFailed(const QUuid &loadID, const QString &message)
{
    if (loadID != m_context.state.session().loadID())
        return;
    cancelTimeout();
    m_context.state.canvasPresentation().show();
    m_context.notice.presentErrorNotice(message);
}
