#include "documentfieldundokeys.h"

#include "commandregistry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaMethod>
#include <QWindow>

DocumentFieldUndoKeys::DocumentFieldUndoKeys(WindowCommandRegistry &commands, QObject *parent)
    : QObject(parent)
    , m_commands(commands)
{}

void DocumentFieldUndoKeys::attach(QWindow *window)
{
    m_window.attach(window);
}

QObject *DocumentFieldUndoKeys::liveField() const
{
    // A scene window's focus object is its focused item.
    QWindow *window = m_window.watched();
    QObject *focus = window ? window->focusObject() : nullptr;
    return focus && focus->property(liveFieldProperty).toBool() ? focus : nullptr;
}

bool DocumentFieldUndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.watched() || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    if (!undo && !key->matches(QKeySequence::Redo))
        return false;
    const QPointer<QObject> field = liveField();
    if (!field)
        return false;
    // Taken either way: with nothing to undo, the field's own undo must not run instead.
    m_commands.perform(undo ? WindowCommand::Undo : WindowCommand::Redo);
    // A focused field leaves the value alone while it is typed in.
    if (field && field->metaObject()->indexOfMethod("showDocumentValue()") >= 0)
        QMetaObject::invokeMethod(field, "showDocumentValue");
    return true;
}
