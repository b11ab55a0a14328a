// The projector surfaces of the open document: projection mode on and off, every surface edit,
// and the records that take the whole state to the page. The state lives in the runtime; edits
// record no undo step, leave the dirty state alone and are never saved. Warp edits of a drag
// leave at most once per 16 ms, 16 ms after the first of a burst, with the newest warp; every
// other edit leaves at once.
#pragma once

#include <projection/projectorstate.h>
#include <runtime/editorclock.h>

#include <QString>

#include <chrono>
#include <optional>

class EditorRuntime;
class EditorSession;

class EditorProjection
{
public:
    static constexpr std::chrono::milliseconds warpFlushInterval{16};

    EditorProjection(EditorSession &session, EditorClock &clock);
    ~EditorProjection();
    EditorProjection(const EditorProjection &) = delete;
    EditorProjection &operator=(const EditorProjection &) = delete;

    const SarnProjectorState &state() const;
    bool isProjectionOn() const { return state().mode; }
    // The ratio the projection canvas takes: the selected ratio (else the document's), none for a
    // free one, a ratio without a number falling back to the document's stored one.
    std::optional<double> canvasAspectRatio() const;

    // Mode on with the card open; nothing without a document.
    void enterProjection();
    // Mode off with the card closed; the surfaces stay for the next time.
    void leaveProjection();
    // Back to the default state, sent, and the card closed; any pending warp flush is dropped.
    void reset();

    // The card's and the surface editor's edits; each sends the state at once.
    void toggleHandles();
    void toggleWireframe();
    void createCopy();
    void createMask();
    void resetAll();
    void selectSurface(const QString &id);
    void removeSurface(const QString &id);
    void resetSurface(const QString &id);
    void updateMaskColor(const QString &id, const QString &color);
    void reorderSurface(const QString &id, qsizetype to);
    // The copy's id, or none when no surface has the id.
    std::optional<QString> duplicateSurface(const QString &id);
    // A drag's step: stored now, sent by the pending flush.
    void updateWarp(const QString &id, const SarnProjectorWarp &warp);

    bool isFlushScheduled() const { return m_flush.has_value(); }

private:
    template<typename Edit>
    void edit(Edit &&change, bool opensCard);
    void setCardExpanded(bool expanded);
    // Re-applies the canvas ratio, then sends the whole state as one record.
    void push();
    void cancelFlush();

    EditorSession &m_session;
    EditorRuntime &m_runtime;
    EditorClock &m_clock;
    std::optional<EditorClock::Token> m_flush;
};
