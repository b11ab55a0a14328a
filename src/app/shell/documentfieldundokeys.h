// Undo and Redo typed in a field that writes into the document as it is typed (a text control,
// a colour's hex code, a text overlay's words) are the window's Undo and Redo. The field's own
// undo would change its text back and so write that as one more edit, which the next Undo
// would take back: the word just undone returned. Such a field says so with the property
// editsDocumentLive (true); every other field keeps its own undo.
#pragma once

#include <platform/eventfilterattachment.h>

#include <QObject>

class QKeyEvent;
class QWindow;
class WindowCommandRegistry;

class DocumentFieldUndoKeys : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *liveFieldProperty = "editsDocumentLive";

    explicit DocumentFieldUndoKeys(WindowCommandRegistry &commands, QObject *parent = nullptr);

    // Watches the keys that reach the window's focused item.
    void attach(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *liveField() const;

    WindowCommandRegistry &m_commands;
    EventFilterAttachment<QWindow> m_window{*this};
};
