/*
 * Edits the projector state held by the runtime and sends it to the page whole, never as a
 * difference. Most edits run through edit(), which changes the state, opens the card if asked and
 * pushes at once. Warp steps are stored at once too but share one scheduled push, whose token in
 * m_flush is the sign that it is still pending. Before a push the canvas ratio is written into the
 * state, so the page gets the ratio of that moment.
 */
#include "editorprojection.h"

#include "editorsession.h"

#include <document/renderresolution.h>
#include <editor/canvas/resolutionoperations.h>
#include <editor/sidebar/sidebarcards.h>
#include <projection/projectorupdate.h>
#include <runtime/editorruntime.h>

using namespace Qt::Literals::StringLiterals;

EditorProjection::EditorProjection(EditorSession &session, EditorClock &clock)
    : m_session(session)
    , m_runtime(session.writableRuntime())
    , m_clock(clock)
{}

EditorProjection::~EditorProjection()
{
    // The scheduled callback captures this, so it must not fire after the object is gone.
    cancelFlush();
}

const SarnProjectorState &EditorProjection::state() const
{
    return m_runtime.projectorState();
}

std::optional<double> EditorProjection::canvasAspectRatio() const
{
    if (!m_session.hasDocument())
        return std::nullopt;
    const SarnDocumentRatio document = m_session.documentRatio();
    const QString text =
        sarn::normalizedAspectRatio(m_session.canvas().aspectRatio.value_or(document.ratio));
    if (text == u"free"_s)
        return std::nullopt;
    return sarn::aspectRatioValue(text).value_or(document.aspectRatio);
}

void EditorProjection::enterProjection()
{
    // With the mode already on, nothing is sent and a card the user has closed stays closed.
    if (!m_session.hasDocument() || state().mode)
        return;
    m_runtime.editProjectorState([](SarnProjectorState &s) { s.enableProjection(); });
    setCardExpanded(true);
    push();
}

void EditorProjection::leaveProjection()
{
    if (!state().mode)
        return;
    m_runtime.editProjectorState([](SarnProjectorState &s) { s.disableProjection(); });
    setCardExpanded(false);
    push();
}

void EditorProjection::reset()
{
    // Comes first, or a flush left over from a drag would send the state once more after the
    // reset.
    cancelFlush();
    // Sent below without push(), which would write the canvas ratio into the state just set to its
    // default.
    m_runtime.setProjectorState(SarnProjectorState::defaultState());
    setCardExpanded(false);
    // The page leaves projection too.
    m_runtime.send(SarnProjectorUpdate(state()));
}

template<typename Edit>
void EditorProjection::edit(Edit &&change, bool opensCard)
{
    m_runtime.editProjectorState(change);
    if (opensCard)
        setCardExpanded(true);
    // A refused edit still sends the unchanged state, so the page never misses the latest.
    push();
}

void EditorProjection::toggleHandles()
{
    edit([](SarnProjectorState &s) { s.toggleHandles(); }, false);
}

void EditorProjection::toggleWireframe()
{
    edit([](SarnProjectorState &s) { s.toggleWireframe(); }, false);
}

void EditorProjection::createCopy()
{
    edit([](SarnProjectorState &s) { s.createCopy(); }, true);
}

void EditorProjection::createMask()
{
    edit([](SarnProjectorState &s) { s.createMask(); }, true);
}

void EditorProjection::resetAll()
{
    edit([](SarnProjectorState &s) { s.resetAll(); }, true);
}

void EditorProjection::selectSurface(const QString &id)
{
    edit([&id](SarnProjectorState &s) { s.selectSurface(id); }, false);
}

void EditorProjection::removeSurface(const QString &id)
{
    edit([&id](SarnProjectorState &s) { s.removeSurface(id); }, false);
}

void EditorProjection::resetSurface(const QString &id)
{
    edit([&id](SarnProjectorState &s) { s.resetSurface(id); }, false);
}

void EditorProjection::updateMaskColor(const QString &id, const QString &color)
{
    edit([&](SarnProjectorState &s) { s.updateMaskColor(id, color); }, false);
}

void EditorProjection::reorderSurface(const QString &id, qsizetype to)
{
    edit([&](SarnProjectorState &s) { s.reorderSurface(id, to); }, false);
}

std::optional<QString> EditorProjection::duplicateSurface(const QString &id)
{
    std::optional<QString> copy;
    // The lambda writes the id into copy while edit() runs, so the state is stored and sent by the
    // time the id is returned.
    edit([&](SarnProjectorState &s) { copy = s.duplicateSurface(id); }, false);
    return copy;
}

void EditorProjection::updateWarp(const QString &id, const SarnProjectorWarp &warp)
{
    m_runtime.editProjectorState([&](SarnProjectorState &s) { s.updateWarp(id, warp); });
    // With steps at 0, 5 and 12 ms, the first schedules the flush and the other two only store
    // their warp; the push at about 16 ms reads the state then, so it carries the third. A step at
    // 20 ms schedules a new flush for about 36 ms.
    if (m_flush)
        return;
    m_flush = m_clock.schedule(warpFlushInterval, &m_runtime, [this] {
        // Cleared when the flush fires, since a token left here would keep every later step from
        // scheduling another.
        m_flush.reset();
        push();
    });
}

void EditorProjection::setCardExpanded(bool expanded)
{
    const QString &id = SarnSidebarCard::projectionID();
    // A card already as wanted is left alone, so the set is not written for nothing.
    if (m_runtime.expandedSidebarCardIDs().contains(id) == expanded)
        return;
    m_runtime.editExpandedSidebarCardIDs([&](QSet<QString> &ids) {
        if (expanded)
            ids.insert(id);
        else
            ids.remove(id);
    });
}

void EditorProjection::push()
{
    // The ratio is worked out before the state is edited. Without a document the state keeps the
    // ratio it had.
    if (m_session.hasDocument())
        m_runtime.editProjectorState([ratio = canvasAspectRatio()](SarnProjectorState &s) {
            s.setCanvasAspectRatio(ratio);
        });
    m_runtime.send(SarnProjectorUpdate(state()));
}

void EditorProjection::cancelFlush()
{
    if (m_flush)
        m_clock.cancel(*m_flush);
    m_flush.reset();
}
