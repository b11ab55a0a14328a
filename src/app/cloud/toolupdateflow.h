// The update card's send: the open tool's code, the user's instruction and what the tool must
// keep go to the generation service (its 200 s time-out is the web API client's); the tool it
// answers is added to the document's history as its active version, and the document opens
// again from it as changed: a new load of the page, the undo history and the card emptied. The
// old tool stays in the history, where the version selector brings it back. While the request
// runs, the card's progress and error are the session's update fields. A result for a document
// that was closed or replaced meanwhile is dropped.
#pragma once

#include "cloudpreviewsource.h"

#include <QObject>
#include <QString>

class MainWindowState;
class SarnErrorNotice;
class WindowAccount;

class ToolUpdateFlow : public QObject
{
    Q_OBJECT

public:
    // All of them must outlive the flow.
    ToolUpdateFlow(MainWindowState &state, WindowAccount &account, SarnErrorNotice &notice,
                   CloudDocumentWork &work, QObject *parent = nullptr);

    // Nothing while a request runs.
    void submit();

Q_SIGNALS:
    // The request ended: with a new version shown, or with the card's error.
    void finished(bool updated);

private:
    void fail(const QString &message);
    void open(CloudDocumentWork::Prepared updated);

    MainWindowState &m_state;
    WindowAccount &m_account;
    SarnErrorNotice &m_notice;
    CloudDocumentWork &m_work;
};
