// Watching a load until the renderer shows it: the canvas is revealed when the page says the
// document rendered or could not be taken, and a load that never answers ends after a time-out,
// counted from the newest load, with a notice. Answers about any load but the session's are stale.
#pragma once

#include "documentflowscontext.h"

#include <runtime/editorclock.h>

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

class DocumentLoadWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds previewLoadTimeout{20000};

    explicit DocumentLoadWatch(const DocumentFlowsContext &context, QObject *parent = nullptr);

    // Arms the time-out for a load id, in place of the one armed before.
    void startTimeout(const QUuid &loadID);
    void cancelTimeout();
    void handleDocumentRendered(const QUuid &loadID);
    // The page could not take or render the document of this load: the canvas shows what it
    // has, the time-out ends and the message is shown.
    void handleDocumentLoadFailed(const QUuid &loadID, const QString &message);

private:
    const DocumentFlowsContext m_context;
    std::optional<EditorClock::Token> m_timeoutToken;
};
