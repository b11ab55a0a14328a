// The full control panel a phone shows: one section per visible sidebar card (the sidebar's own
// cards, never a list of our own), each with the items a phone draws as sliders, switches,
// pickers, buttons, colour wells and text fields, addressed by the identifiers a phone's edits
// name. Buttons that would open a file panel or turn the camera on at the computer are shown
// disabled: a phone may not do either.
#pragma once

#include <document/assetstate.h>
#include <document/controllayout.h>
#include <document/controls.h>
#include <document/overlaystate.h>
#include <document/posteffects.h>
#include <document/typographystate.h>
#include <document/webcam.h>
#include <editor/sidebar/sidebarcards.h>
#include <remote/remotefullcontrol.h>

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class EditorSession;

// What the panel reads of the editor, as plain values.
struct SarnRemotePanelSources
{
    SarnControlLayout layout = SarnControlLayout::empty();
    QMap<QString, SarnControlValue> controlValues;
    // The chosen ratio, else the document's, normalised.
    QString aspectRatio = QStringLiteral("free");
    SarnTypographyState typography = SarnTypographyState::defaultState();
    bool isLoadingTypographyFonts = false;
    SarnWebcamState webcam = SarnWebcamState::defaultState();
    SarnAssetState assets = SarnAssetState::defaultState();
    SarnOverlayState overlays = SarnOverlayState::defaultState();
    QSet<QString> expandedCardIDs;

    static SarnRemotePanelSources of(const EditorSession &session);
};

namespace sarn {

// The section of one card; none for a card that gives no item.
std::optional<SarnRemoteFullControlSection>
remoteFullControlSection(const SarnSidebarCard &card, const SarnRemotePanelSources &sources);
// A post effect's items: its switch or slider, then its variant picker and its colour when it
// has them.
QList<SarnRemoteFullControlItem> remotePostEffectItems(const SarnPostEffectDefinition &definition,
                                                       const SarnOverlayState &overlays);
// The sections of the session's visible cards, in the sidebar's order.
QList<SarnRemoteFullControlSection> remoteFullControlSections(const EditorSession &session,
                                                              bool isStandaloneMode);

} // namespace sarn
