// The asset state after each asset operation of the editor: files loaded into the document's
// own slot or into an asset control, an item removed, a slot or field cleared. Pure functions;
// the window applies the states they return (one undo step each) and the control values and
// playback reports that go with them.
#pragma once

#include <document/assetstate.h>
#include <document/controls.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What an asset control takes: its kind (trimmed, lower-cased, "image" when it names none),
// how many items, and the mode files are read in.
struct SarnAssetControlTarget
{
    QString kind;
    qint64 limit = 1;
    SarnAssetMode mode = SarnAssetMode::SingleImage;
    bool isSet = false;

    bool operator==(const SarnAssetControlTarget &) const = default;
};

// The outcome of an edit of one asset field: the new state, the control's new value (its item
// count as text; absent: unchanged) and whether the field's playback report is dropped.
struct SarnAssetFieldEdit
{
    SarnAssetState state;
    std::optional<QString> controlValue;
    bool dropsPlaybackState = false;

    bool operator==(const SarnAssetFieldEdit &) const = default;
};

namespace sarn {

SarnAssetControlTarget assetControlTarget(const SarnControl &control);

// Open-panel name filters ("Images (*.png *.jpg …)") for a mode, and for an asset control: its
// accept list (".png", "image/webp", "png") when that names a known type, else its mode's.
QStringList assetModeNameFilters(SarnAssetMode mode);
QStringList controlAssetNameFilters(const SarnControl &control, SarnAssetMode mode);
// The MIME types an asset control's accept list names (".png", "png", "image/webp"), in order;
// entries naming no type the system knows are left out.
QStringList controlAcceptedMimeTypes(const SarnControl &control);
// "Choose " + label + " asset."
QString controlAssetPickerMessage(const SarnControl &control);

// Items loaded into the document's own slot, appended after its items or replacing them; the
// mode follows the items, the revision grows by one and the fields are dropped.
SarnAssetState documentAssetsLoaded(const SarnAssetState &state, SarnAssetMode mode,
                                    const QList<SarnAssetItem> &items, bool append);
// Items loaded into an asset control: appended to the field's items (when it has some) or
// replacing them, only the newest `limit` kept, every item keyed to the control.
SarnAssetFieldEdit controlAssetsLoaded(const SarnAssetState &state, const SarnControl &control,
                                       SarnAssetMode mode, qint64 limit,
                                       const QList<SarnAssetItem> &items, bool append);
// Mode none (the last mode kept), no global items, every field emptied; revisions grow.
SarnAssetState clearedAssets(const SarnAssetState &state);
// Absent for an index outside the global items; the last item removed clears everything.
std::optional<SarnAssetState> removingAssetItem(const SarnAssetState &state, qsizetype index);
// control: the document's control of that key, when it still has one.
SarnAssetFieldEdit clearedAssetField(const SarnAssetState &state, const QString &key,
                                     const std::optional<SarnControl> &control);
// Absent for a key without a field or an index outside its items.
std::optional<SarnAssetFieldEdit> removingAssetFieldItem(const SarnAssetState &state,
                                                         const QString &key, qsizetype index,
                                                         const std::optional<SarnControl> &control);

// The key under which the state holds the field of a control key: the key as given, else its
// normalised form (how a document files its fields), else the key as given for a new field.
// Every view and edit of a control's items goes through it, so they all meet the same field.
QString assetFieldKeyOf(const SarnAssetState &state, const QString &controlKey);

// The bytes a set already holds (what a load appending to it counts against the total).
qint64 assetItemsByteCount(const QList<SarnAssetItem> &items);

} // namespace sarn
