#include "sidebarratiotypography.h"

#include "mainwindowstate.h"

#include <editor/canvas/fontlisting.h>
#include <editor/canvas/typographyselection.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <runtime/editorruntime.h>

#include <QFutureWatcher>

#include <utility>

SidebarRatioTypography::SidebarRatioTypography(MainWindowState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
    connect(&m_state.current(), &CurrentSession::replaced, this, [this] {
        m_familyMemory.forget();
        m_pendingFamily.reset();
    });
}

// --- Ratio ----------------------------------------------------------------------------------

void SidebarRatioTypography::selectAspectRatio(const QString &ratio)
{
    m_state.session().commands().selectAspectRatio(ratio);
}

void SidebarRatioTypography::applyAutoRenderResolution()
{
    m_state.session().commands().applyAutoRenderResolution();
}

void SidebarRatioTypography::applyCustomRenderResolution(qint64 width, qint64 height,
                                                         bool aspectLocked)
{
    m_state.session().commands().applyCustomRenderResolution(width, height, aspectLocked);
}

// --- Typography -----------------------------------------------------------------------------

void SidebarRatioTypography::commitTypographyState(const SarnTypographyState &next,
                                                   const std::optional<SarnUndoCoalescingKey> &key)
{
    m_state.session().commands().commitTypography(next, key);
}

void SidebarRatioTypography::activateBasicFonts()
{
    const EditorRuntime &runtime = m_state.runtime();
    const SarnTypographyState &current = runtime.typographyState();
    const QString chosen = m_familyMemory.familyToKeep(current);
    const SarnTypographyState next =
        sarn::activatingBasicFonts(current, runtime.typographyFontInventory(), chosen);
    m_familyMemory.switched(chosen, next);
    commitTypographyState(next, std::nullopt);
}

void SidebarRatioTypography::loadLocalFonts()
{
    if (m_state.runtime().isLoadingTypographyFonts())
        return;
    startFontLoad();
}

void SidebarRatioTypography::startFontLoad()
{
    EditorRuntime &runtime = m_state.runtime();
    runtime.setIsLoadingTypographyFonts(true);
    const int generation = ++m_fontLoadGeneration;
    auto *watcher = new QFutureWatcher<SarnTypographyFontInventory>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_fontLoadGeneration)
            return;
        // The session may have changed while the fonts were read.
        EditorRuntime &live = m_state.runtime();
        const SarnTypographyFontInventory inventory = watcher->result();
        live.setTypographyFontInventory(inventory);
        const SarnTypographyState &current = live.typographyState();
        SarnTypographyState next;
        if (const std::optional<QString> family = std::exchange(m_pendingFamily, std::nullopt)) {
            next = sarn::selectingTypographyFamily(current, inventory, *family);
        } else {
            const QString chosen = m_familyMemory.familyToKeep(current);
            next = sarn::afterLoadingLocalFonts(current, inventory, chosen);
            m_familyMemory.switched(chosen, next);
        }
        live.setIsLoadingTypographyFonts(false);
        commitTypographyState(next, std::nullopt);
    });
    watcher->setFuture(sarn::loadSystemFontsInBackground());
}

void SidebarRatioTypography::selectTypographyFamily(const QString &family)
{
    m_familyMemory.forget();
    const EditorRuntime &runtime = m_state.runtime();
    if (sarn::familyChoiceNeedsInstalledFonts(runtime.typographyState(),
                                              runtime.typographyFontInventory())) {
        // Whether the family is installed is known only once the fonts are read: choosing it
        // now would drop the local fonts for the basic set. A load already running takes it.
        m_pendingFamily = family;
        if (!runtime.isLoadingTypographyFonts())
            startFontLoad();
        return;
    }
    commitTypographyState(sarn::selectingTypographyFamily(
                              runtime.typographyState(), runtime.typographyFontInventory(), family),
                          std::nullopt);
}

void SidebarRatioTypography::selectTypographyFace(const QString &faceKey)
{
    const EditorRuntime &runtime = m_state.runtime();
    commitTypographyState(sarn::selectingTypographyFace(runtime.typographyState(),
                                                        runtime.typographyFontInventory(), faceKey),
                          std::nullopt);
}

void SidebarRatioTypography::setTypographyAxisValue(const QString &tag, double value)
{
    commitTypographyState(m_state.runtime().typographyState().applyingVariationValue(tag, value),
                          SarnUndoCoalescingKey::typographyAxis(tag));
}
