/*
 * Carries a control edit through its steps: compare with the current value, record undo, store in
 * the runtime, queue for the renderer, recompute the dirty flag. Schema reports take a separate
 * path that replaces the document's controls and fills in missing values without recording undo or
 * queueing anything. Both paths share the runtime's values and the host's document and clean
 * snapshot. The signature functions at the end decide whether a reported schema differs enough to
 * be taken over.
 */
#include "controlediting.h"

#include "sidebarlog.h"

#include <document/numbertext.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Three separators for three nesting levels: group between list entries inside a field, unit
// between fields, record between controls. Being control characters, they do not collide with
// printable text, so an option containing a comma still reads as one option.
const QChar unitSeparator{0x1F};
const QChar recordSeparator{0x1E};
const QChar groupSeparator{0x1D};

QString optionalNumberText(const std::optional<double> &number)
{
    // An absent bound becomes an empty field, keeping its place in the signature so the later
    // fields do not shift.
    return number ? sarn::scriptNumberLiteral(*number) : QString();
}

void reportSchemaError(const SarnDocumentReadError &error)
{
    qCWarning(lcSidebar).noquote() << u"Sarn.Kelm control schema error: "_s + error.message();
}

} // namespace

// The runtime, undo model and host are held by reference and must outlive this object.
ControlEditing::ControlEditing(EditorRuntime &runtime, EditorUndoModel &undoModel,
                               ControlEditingHost &host, EditorClock &clock)
    : m_runtime(runtime)
    , m_undoModel(undoModel)
    , m_host(host)
    , m_batcher(runtime, clock)
{}

void ControlEditing::setControlValue(const SarnControl &control, const SarnControlValue &value)
{
    // With nothing stored for the key, the control's own value counts as current: if that is 5,
    // setting 5 returns early without an undo step, and setting 6 goes on.
    const SarnControlValue current = m_runtime.controlValues().value(control.key, control.value);
    if (value == current)
        return;
    // Before the change, so the step holds the state from before the edit.
    recordUndoSnapshot(undoCoalescingKey(control));
    m_runtime.editControlValues(
        [&](QMap<QString, SarnControlValue> &values) { values.insert(control.key, value); });
    enqueueControlUpdate(control.key, value);
    // Comes after the store because the dirty snapshot is built from the runtime; run earlier, it
    // would compare the old value.
    refreshDocumentDirtyState();
}

void ControlEditing::enqueueControlUpdate(const QString &key, const SarnControlValue &value)
{
    m_batcher.enqueue(key, value);
}

void ControlEditing::flushControlUpdates()
{
    m_batcher.flush();
}

void ControlEditing::resetPendingControlUpdates()
{
    m_batcher.reset();
}

void ControlEditing::handleControlSchemaEvent(const SarnControlSchemaEvent &event)
{
    // A report from an earlier load can arrive after a new one has started; its controls must not
    // be written into the document now open.
    if (event.loadID != m_host.previewLoadID())
        return;
    const SarnDocument *document = m_host.currentDocument();
    if (!document)
        return;
    // Equal lists have equal signatures; the signatures sort every control by its key.
    if (document->session.controls == event.controls ||
        sarn::controlSchemaSignature(document->session.controls) ==
            sarn::controlSchemaSignature(event.controls))
        return;

    // Read before anything is replaced: the decision at the end needs to know whether the user had
    // unsaved changes before this report.
    const bool wasDirty = m_runtime.isDocumentDirty();
    std::optional<SarnDocument> replaced;
    try {
        // The replacement is built completely before the host sees it, so a schema that throws
        // leaves the document, the values and the dirty flag as they were.
        replaced = document->replacingToolSchema(event.cfg, event.toolSchema);
    } catch (const SarnDocumentReadError &error) {
        reportSchemaError(error);
        return;
    }
    // Setting the document may invalidate the pointer obtained from the host, so the steps below
    // read the local replacement instead.
    m_host.setCurrentDocument(*replaced);

    // Edited values stay; values of controls that went away are kept too.
    QMap<QString, SarnControlValue> values = m_runtime.controlValues();
    sarn::addMissingControlValues(values, replaced->session.controls);
    m_runtime.setControlValues(values);

    // The new dirty snapshot is taken only now, with the document and values already updated, so
    // it describes the state after the report. The clean snapshot passed in is still the one from
    // before it.
    const SarnSchemaReportDirtyState dirty = sarn::dirtyStateAfterSchemaReport(
        wasDirty, m_host.cleanDocumentSnapshot(), makeDocumentDirtySnapshot());
    m_host.setCleanDocumentSnapshot(dirty.cleanSnapshot);
    m_runtime.setIsDocumentDirty(dirty.isDocumentDirty);
}

std::optional<SarnUndoCoalescingKey> ControlEditing::undoCoalescingKey(const SarnControl &control)
{
    // An absent key means no merging, so flipping a toggle twice records two steps, while dragging
    // a number passes the same key for every change.
    if (control.isToggle() || control.isSelect())
        return std::nullopt;
    return SarnUndoCoalescingKey::control(control.key);
}

SarnEditorUndoSnapshot ControlEditing::currentUndoSnapshot() const
{
    return sarn::makeEditorUndoSnapshot(m_runtime, m_host.controlLayout(),
                                        m_host.previewAspectRatio(),
                                        m_host.selectedRenderResolution());
}

void ControlEditing::recordUndoSnapshot(const std::optional<SarnUndoCoalescingKey> &key)
{
    if (!m_host.currentDocument())
        return;
    m_undoModel.registerSnapshot(currentUndoSnapshot(), key);
}

SarnDocumentDirtySnapshot ControlEditing::makeDocumentDirtySnapshot() const
{
    return sarn::makeDocumentDirtySnapshot(m_runtime, m_host.controlLayout(),
                                           m_host.selectedRenderResolution());
}

void ControlEditing::updateDocumentDirtyState()
{
    m_runtime.setIsDocumentDirty(sarn::isDocumentDirty(m_host.currentDocument() != nullptr,
                                                       m_host.cleanDocumentSnapshot(),
                                                       makeDocumentDirtySnapshot()));
}

void ControlEditing::refreshDocumentDirtyState()
{
    if (m_host.currentDocument())
        updateDocumentDirtyState();
}

namespace sarn {

QString controlSignature(const SarnControl &control)
{
    // The order is fixed and absent values stay as empty fields, so equal positions always mean
    // the same property. An unset preserveTransparency therefore differs from both true and false.
    // The control's value is left out, and asset items count only by their number.
    const QStringList fields{
        control.key,
        control.label,
        // The tool's own word for a multi-line text, so a text turning into one is a change.
        control.isMultiline ? u"textarea"_s : control.type.toLower(),
        control.group,
        optionalNumberText(control.min),
        optionalNumberText(control.max),
        optionalNumberText(control.step),
        control.unit.value_or(QString()),
        control.options.join(groupSeparator),
        control.assetKind.value_or(QString()),
        control.assetRole.value_or(QString()),
        control.assetAccept.join(groupSeparator),
        control.assetMaxItems ? QString::number(*control.assetMaxItems) : QString(),
        control.preserveTransparency ? (*control.preserveTransparency ? u"true"_s : u"false"_s)
                                     : QString(),
        control.action.value_or(QString()),
        QString::number(control.assetItems.size()),
    };
    return fields.join(unitSeparator);
}

QString controlSchemaSignature(const QList<SarnControl> &controls)
{
    // Both lists being compared must be sorted by the same rules, otherwise the same controls
    // could yield different texts.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<SarnControl> sorted = controls;
    // The exact comparison breaks ties, so keys equal but for case sort the same every time.
    std::sort(sorted.begin(), sorted.end(), [&](const SarnControl &lhs, const SarnControl &rhs) {
        // The keys "a" and "A" compare as 0 here, and the exact comparison then puts "A" first,
        // whichever came first in the input.
        const int order = collator.compare(lhs.key, rhs.key);
        return order != 0 ? order < 0 : lhs.key < rhs.key;
    });
    QStringList signatures;
    signatures.reserve(sorted.size());
    for (const SarnControl &control : std::as_const(sorted))
        signatures.append(controlSignature(control));
    return signatures.join(recordSeparator);
}

} // namespace sarn
