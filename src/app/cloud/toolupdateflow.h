// The update card's send: the open tool's code, the user's instruction and what the tool must
// keep go to the generation service (its 200 s time-out is the web API client's); the tool it
// answers becomes a new active version through the session's commands, one undo step that
// leaves the document unsaved. The card's progress and error are the session's update fields.
// A result for a document that was closed or replaced meanwhile is dropped.
#pragma once

#include <QObject>
#include <QString>

class CloudDocumentWork;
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

    MainWindowState &m_state;
    WindowAccount &m_account;
    SarnErrorNotice &m_notice;
    CloudDocumentWork &m_work;
};
