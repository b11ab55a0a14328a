/*
 * Turns each typeface choice into a new typography state, computed from the current state and the
 * font inventory, and commits it. Choices that need no font read commit at once. Reading the
 * installed fonts runs in the background, and its completion handler stores the inventory, clears
 * the loading flag and commits. A family picked while its fonts are unread waits in the pending
 * field for that handler.
 */
#include "editortypography.h"

#include "editorcommands.h"
#include "editorsession.h"

#include <editor/canvas/fontlisting.h>
#include <runtime/editorruntime.h>

#include <QFutureWatcher>

#include <utility>

EditorTypography::EditorTypography(EditorSession &session, EditorRuntime &runtime, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_runtime(runtime)
{}

void EditorTypography::activateBasicFonts()
{
    const SarnTypographyState &current = m_runtime.typographyState();
    // Taken from the state before the switch; the memory is then told both this family and the
    // state that resulted.
    const QString chosen = m_familyMemory.familyToKeep(current);
    // Local Fonts switched off again: the document's own face, not the basic set's first.
    const SarnTypographyState next =
        m_session.document()
            ? sarn::activatingBasicFonts(current, m_runtime.typographyFontInventory(), chosen,
                                         m_session.document()->session.typography)
            : sarn::activatingBasicFonts(current, m_runtime.typographyFontInventory(), chosen);
    m_familyMemory.switched(chosen, next);
    m_session.commands().commitTypography(next);
}

void EditorTypography::loadLocalFonts()
{
    if (!m_runtime.isLoadingTypographyFonts())
        startFontLoad();
}

void EditorTypography::startFontLoad()
{
    m_runtime.setIsLoadingTypographyFonts(true);
    const int generation = ++m_fontLoadGeneration;
    auto *watcher = new QFutureWatcher<SarnTypographyFontInventory>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A load numbered 1 that ends after the counter reached 2 leaves the inventory, pending
        // family and loading flag to the newer load.
        if (generation != m_fontLoadGeneration)
            return;
        const SarnTypographyFontInventory inventory = watcher->result();
        m_runtime.setTypographyFontInventory(inventory);
        // Read on completion, not when the load began, so a face or axis changed meanwhile is
        // built upon.
        const SarnTypographyState &current = m_runtime.typographyState();
        SarnTypographyState next;
        // The exchange empties the pending choice, so a later load does not apply it again.
        if (const std::optional<QString> family = std::exchange(m_pendingFamily, std::nullopt)) {
            next = sarn::selectingTypographyFamily(current, inventory, *family);
        } else {
            const QString chosen = m_familyMemory.familyToKeep(current);
            next = sarn::afterLoadingLocalFonts(current, inventory, chosen);
            m_familyMemory.switched(chosen, next);
        }
        m_runtime.setIsLoadingTypographyFonts(false);
        m_session.commands().commitTypography(next);
    });
    // Set after the connection, so that finished cannot be missed however quickly the read ends.
    watcher->setFuture(sarn::loadSystemFontsInBackground());
}

void EditorTypography::selectFamily(const QString &family)
{
    m_familyMemory.forget();
    if (sarn::familyChoiceNeedsInstalledFonts(m_runtime.typographyState(),
                                              m_runtime.typographyFontInventory())) {
        // Whether the family is installed is known only once the fonts are read: choosing it now
        // would drop the local fonts for the basic set. A load already running takes it.
        m_pendingFamily = family;
        // With a load running, choosing A and then B only overwrites the pending name, and B is
        // what gets applied.
        if (!m_runtime.isLoadingTypographyFonts())
            startFontLoad();
        return;
    }
    m_session.commands().commitTypography(sarn::selectingTypographyFamily(
        m_runtime.typographyState(), m_runtime.typographyFontInventory(), family));
}

void EditorTypography::selectFace(const QString &faceKey)
{
    m_session.commands().commitTypography(sarn::selectingTypographyFace(
        m_runtime.typographyState(), m_runtime.typographyFontInventory(), faceKey));
}

void EditorTypography::setAxisValue(const QString &tag, double value)
{
    // The key is made from the axis tag, so coalescing can tell one axis from another.
    m_session.commands().commitTypography(
        m_runtime.typographyState().applyingVariationValue(tag, value),
        SarnUndoCoalescingKey::typographyAxis(tag));
}
