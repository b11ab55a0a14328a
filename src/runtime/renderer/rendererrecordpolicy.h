// How each kind of renderer record reaches the page: what it waits for, how a held one takes the
// next, and which bridge function receives it. One row per kind, in the record's order.
#pragma once

#include <runtime/rendererrecord.h>

#include <QStringView>

#include <algorithm>
#include <array>

// What the page must be ready for before a record runs in it.
enum class RecordWait {
    // The viewer is loaded: commands to the page's tools.
    Viewer,
    // The document is rendered: records that change what the document shows.
    RenderedDocument,
};

// What a record does to one of its kind still held for the page.
enum class RecordHolding {
    // The latest replaces it.
    Replaced,
    // The two become one (control values per key; an overlay state keeps a held effect order).
    Merged,
};

struct RendererRecordPolicy
{
    RecordWait waitsFor;
    RecordHolding holding;
    // The function of the page bridge (window.sarnBridge) that takes the record.
    QStringView bridgeCall;
    // Names the record in the log when the page refuses it.
    QStringView failureLabel;
};

namespace sarn {

// The rows, indexed by the record's kind (its alternative's index).
// clang-format off
inline constexpr std::array<RendererRecordPolicy, rendererRecordKindCount> rendererRecordPolicies = {{
    // SarnAssetUpdate
    {.waitsFor = RecordWait::RenderedDocument, .holding = RecordHolding::Replaced,
     .bridgeCall = u"updateAssets", .failureLabel = u"asset update"},
    // SarnTypographyUpdate
    {.waitsFor = RecordWait::RenderedDocument, .holding = RecordHolding::Replaced,
     .bridgeCall = u"updateTypography", .failureLabel = u"typography update"},
    // SarnOverlayUpdate
    {.waitsFor = RecordWait::RenderedDocument, .holding = RecordHolding::Merged,
     .bridgeCall = u"updateOverlays", .failureLabel = u"overlay update"},
    // SarnControlUpdate
    {.waitsFor = RecordWait::RenderedDocument, .holding = RecordHolding::Merged,
     .bridgeCall = u"applyControlUpdate", .failureLabel = u"control update"},
    // SarnProjectorUpdate
    {.waitsFor = RecordWait::RenderedDocument, .holding = RecordHolding::Replaced,
     .bridgeCall = u"updateProjector", .failureLabel = u"projector update"},
    // SarnControlActionUpdate
    {.waitsFor = RecordWait::Viewer, .holding = RecordHolding::Replaced,
     .bridgeCall = u"triggerControlAction", .failureLabel = u"control action"},
    // SarnAssetPlaybackUpdate
    {.waitsFor = RecordWait::Viewer, .holding = RecordHolding::Replaced,
     .bridgeCall = u"updateAssetPlayback", .failureLabel = u"asset playback"},
    // SarnWebcamCommand
    {.waitsFor = RecordWait::Viewer, .holding = RecordHolding::Replaced,
     .bridgeCall = u"updateWebcam", .failureLabel = u"webcam command"},
    // SarnOverlayCommand
    {.waitsFor = RecordWait::Viewer, .holding = RecordHolding::Replaced,
     .bridgeCall = u"runOverlayCommand", .failureLabel = u"overlay command"},
}};
// clang-format on

// A kind added to the record without its row would go to no function.
static_assert(std::ranges::none_of(rendererRecordPolicies, [](const RendererRecordPolicy &row) {
    return row.bridgeCall.isEmpty() || row.failureLabel.isEmpty();
}));

inline const RendererRecordPolicy &rendererRecordPolicy(const RendererRecord &record)
{
    return rendererRecordPolicies[record.index()];
}

// The record a held one and a later one of the same kind become under the kind's holding.
RendererRecord heldRendererRecord(const RendererRecord &held, const RendererRecord &next);

} // namespace sarn
