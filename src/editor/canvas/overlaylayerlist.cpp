/*
 * Turns the overlay state's layer arrays into the popover's rows and keeps the order those rows
 * show while the user steps or drags them. The list object stores ids only, so its methods take
 * the current rows on each call and look up labels and locks by id. appear and follow copy the
 * rows' order into m_displayed; stepLayer and dragEnter rearrange it and answer with the result.
 * layerOrderFromList turns such an answer into the order the state stores. A drag runs from
 * beginDrag through dragEnter and dragExit to drop or endDragWithoutDrop, and follow changes
 * nothing while m_dragged is set.
 */
#include "overlaylayerlist.h"

#include <document/jsonvalues.h>
#include <settings/hexcolortext.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// A value that jsonStringValue gives nothing for becomes an empty string, so callers cover missing
// and empty text with one isEmpty test.
QString textOf(const QJsonObject &object, const QString &key)
{
    return sarn::jsonStringValue(object.value(key)).value_or(QString());
}

// The default label numbers by the stored position, so skipped items leave gaps.
QString numberedLabel(const QString &word, qsizetype position)
{
    // Position 0 gives "Image Overlay 01"; rightJustified only pads, so position 99 gives "100" in
    // full.
    return word + u' ' + QString::number(position + 1).rightJustified(2, u'0');
}

void appendRows(QList<NativeOverlayLayerItem> &rows, const QJsonArray &list, const QString &kind,
                const QString &contentKey, const QString &defaultWord)
{
    for (qsizetype position = 0; position < list.size(); ++position) {
        if (!list.at(position).isObject())
            continue;
        const QJsonObject object = list.at(position).toObject();
        // An empty contentKey turns this test off, as for the sarn rows; an image without a data
        // URL or a text without text gets no row.
        if (!contentKey.isEmpty() && textOf(object, contentKey).isEmpty())
            continue;
        const QString id = textOf(object, u"id"_s);
        // Ordering, moving and dragging all go by id, so an object without one cannot be a row.
        if (id.isEmpty())
            continue;
        QString label = textOf(object, u"name"_s);
        if (label.isEmpty())
            label = kind == u"sarn" && id == SarnOverlayState::sarnLayerID()
                        ? u"sarn layer"_s
                        : numberedLabel(defaultWord, position);
        rows.append({id, kind, label, sarn::flagValue(object.value(u"locked"_s))});
    }
}

// The rows by id; the first row of an id counts.
QHash<QString, NativeOverlayLayerItem> rowsByID(const QList<NativeOverlayLayerItem> &items)
{
    // QHash::insert replaces an existing value, so the contains test is what keeps the first row
    // of an id.
    QHash<QString, NativeOverlayLayerItem> byID;
    for (const NativeOverlayLayerItem &item : items)
        if (!byID.contains(item.id))
            byID.insert(item.id, item);
    return byID;
}

QStringList idsOf(const QList<NativeOverlayLayerItem> &items)
{
    QStringList ids;
    for (const NativeOverlayLayerItem &item : items)
        ids.append(item.id);
    return ids;
}

QStringList withoutBackground(QStringList ids)
{
    // ids is a copy, so m_displayed keeps its background row when it is passed in here.
    ids.removeAll(sarn::backgroundLayerRowID());
    return ids;
}

// The ids moved: id taken out and put where target stood before the removal.
QStringList movingTo(QStringList ids, qsizetype from, qsizetype to)
{
    const QString id = ids.takeAt(from);
    // With [a, b, c, d], moving 0 to 2 gives [b, c, a, d] and moving 2 to 0 gives [c, a, b, d]: a
    // row moved down lands after the target, a row moved up before it. Any index valid before the
    // removal is still a valid insert position after it.
    ids.insert(to, id);
    return ids;
}

} // namespace

bool NativeOverlayLayerItem::isBackground() const
{
    return kind == u"background";
}

namespace sarn {

const QString &backgroundLayerRowID()
{
    static const QString id = u"background-layer"_s;
    return id;
}

QList<NativeOverlayLayerItem> nativeOverlayLayerItems(const SarnOverlayState &state)
{
    QList<NativeOverlayLayerItem> all;
    appendRows(all, state.sarnInstanceObjects(), u"sarn"_s, {}, u"Sarn Layer"_s);
    appendRows(all, state.imageOverlayObjects(), u"image"_s, u"dataUrl"_s, u"Image Overlay"_s);
    appendRows(all, state.textOverlayObjects(), u"text"_s, u"text"_s, u"Text Overlay"_s);

    // Where two kinds share an id, the sarn row wins over the image row and the image row over the
    // text row, because of the append order above.
    const QHash<QString, NativeOverlayLayerItem> byID = rowsByID(all);
    QList<NativeOverlayLayerItem> backFirst;
    QSet<QString> taken;
    // The stored order may name layers that are gone, repeat an id or hold the post-effects entry;
    // none of these yields a row.
    for (const QString &id : state.overlayLayerOrder()) {
        if (id == SarnOverlayState::postEffectsLayerID() || taken.contains(id) ||
            !byID.contains(id))
            continue;
        taken.insert(id);
        backFirst.append(byID.value(id));
    }
    // Layers the stored order does not name come last here and so end up in front. With s1, i1 and
    // t1 present and the order [t1, s1], backFirst becomes [t1, s1, i1] and the rows read i1, s1,
    // t1.
    for (const NativeOverlayLayerItem &item : all) {
        if (taken.contains(item.id))
            continue;
        taken.insert(item.id);
        backFirst.append(item);
    }
    std::reverse(backFirst.begin(), backFirst.end());
    // Appended after the reversal so that it stays the last row; being locked also keeps it out of
    // moves that test only the lock.
    backFirst.append({backgroundLayerRowID(), u"background"_s, u"Background"_s, true});
    return backFirst;
}

QString layerSignature(const QList<NativeOverlayLayerItem> &items)
{
    // Label and lock are part of the text, so a rename or a lock change alters it even when ids
    // and order stay the same.
    QStringList rows;
    for (const NativeOverlayLayerItem &item : items)
        rows.append(item.id + u':' + item.kind + u':' + item.label + u':' +
                    (item.locked ? u"true"_s : u"false"_s));
    return rows.join(u'|');
}

namespace {

// "#RRGGBB" in upper case, each component rounded half away from zero.
std::optional<QString> hexColorString(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    const auto byte = [](float component) {
        return int(std::lround(std::clamp(double(component), 0.0, 1.0) * 255.0));
    };
    return QString::asprintf("#%02X%02X%02X", byte(rgb.redF()), byte(rgb.greenF()),
                             byte(rgb.blueF()));
}

} // namespace

QColor stageBackgroundSwatchColor(const SarnStageBackgroundState &background)
{
    QColor color = sarn::colorFromHexText(background.color).value_or(QColor(Qt::white));
    // The stored opacity replaces whatever alpha the parsed colour had; the clamp keeps it within
    // the 0 to 1 that setAlphaF takes.
    color.setAlphaF(float(std::clamp(background.opacity, 0.0, 1.0)));
    return color;
}

std::optional<SarnStageBackgroundChange>
pickedStageBackground(const SarnStageBackgroundState &background, const QColor &picked)
{
    const std::optional<QString> hex = hexColorString(picked);
    if (!hex)
        return std::nullopt;
    const double alpha = picked.toRgb().alphaF();
    double opacity = alpha;
    // Trimming and upper-casing make a stored " #ff8000 " equal to a picked "#FF8000".
    const bool sameColor = background.color.trimmed().toUpper() == hex->toUpper();
    // With "#000000" stored at opacity 0, picking red at alpha 0 gives red at opacity 1. Picking
    // the same black again keeps opacity 0 and sets the transparent flag, as does picking alpha 0
    // while the background is still visible.
    if (!sameColor && alpha <= 0.0001 && background.opacity <= 0.0001)
        opacity = 1;
    return SarnStageBackgroundChange{opacity <= 0, *hex, opacity};
}

std::optional<QStringList> layerOrderFromList(const SarnOverlayState &state,
                                              const QStringList &frontMostFirstIDs)
{
    // Filtering by the current rows drops ids of layers removed since the list was shown, and the
    // background id if it was passed.
    QSet<QString> known;
    for (const NativeOverlayLayerItem &item : nativeOverlayLayerItems(state))
        if (!item.isBackground())
            known.insert(item.id);
    QStringList kept;
    for (const QString &id : frontMostFirstIDs)
        if (known.contains(id) && !kept.contains(id))
            kept.append(id);
    if (kept.isEmpty())
        return std::nullopt;
    // The list is front-most first; the state keeps its order back-most first.
    std::reverse(kept.begin(), kept.end());
    // Put in after the reversal so that it leads the stored order: [c, b, a] from the list becomes
    // post-effects, a, b, c.
    kept.prepend(SarnOverlayState::postEffectsLayerID());
    return kept;
}

std::optional<QStringList> layerOrderMoving(const SarnOverlayState &state, const QString &id,
                                            NativeOverlayLayerMoveDirection direction)
{
    QStringList ids;
    for (const NativeOverlayLayerItem &item : nativeOverlayLayerItems(state))
        if (!item.isBackground())
            ids.append(item.id);
    const qsizetype index = ids.indexOf(id);
    if (index < 0)
        return std::nullopt;
    // The ids are front-most first, so one step forward is one index lower.
    const qsizetype target =
        direction == NativeOverlayLayerMoveDirection::Forward ? index - 1 : index + 1;
    if (target < 0 || target >= ids.size())
        return std::nullopt;
    return layerOrderFromList(state, movingTo(ids, index, target));
}

} // namespace sarn

QList<NativeOverlayLayerItem>
SarnOverlayLayerList::displayedItems(const QList<NativeOverlayLayerItem> &items) const
{
    // Only the ids and their order come from m_displayed; label and lock come from the rows passed
    // in, so a rename shows even while the order is the list's own.
    const QStringList ids = idsOf(items);
    const bool sameSet = m_displayed.size() == items.size() &&
                         QSet<QString>(m_displayed.cbegin(), m_displayed.cend()) ==
                             QSet<QString>(ids.cbegin(), ids.cend());
    if (!sameSet)
        return items;
    const QHash<QString, NativeOverlayLayerItem> byID = rowsByID(items);
    QList<NativeOverlayLayerItem> shown;
    for (const QString &id : m_displayed)
        if (const auto found = byID.constFind(id); found != byID.cend())
            shown.append(*found);
    return shown;
}

QStringList SarnOverlayLayerList::movableIDs(const QList<NativeOverlayLayerItem> &items) const
{
    QStringList ids;
    for (const NativeOverlayLayerItem &item : displayedItems(items))
        if (!item.isBackground() && !item.locked)
            ids.append(item.id);
    return ids;
}

void SarnOverlayLayerList::appear(const QList<NativeOverlayLayerItem> &items)
{
    m_displayed = idsOf(items);
}

bool SarnOverlayLayerList::follow(const QList<NativeOverlayLayerItem> &items)
{
    // During a drag the shown order runs ahead of the rows; taking theirs would undo the moves
    // made so far.
    if (m_dragged)
        return false;
    const QStringList ids = idsOf(items);
    if (ids == m_displayed)
        return false;
    m_displayed = ids;
    return true;
}

void SarnOverlayLayerList::fillIfEmpty(const QList<NativeOverlayLayerItem> &items)
{
    if (m_displayed.isEmpty())
        m_displayed = idsOf(items);
}

SarnLayerListRequest SarnOverlayLayerList::stepLayer(const QList<NativeOverlayLayerItem> &items,
                                                     const QString &id,
                                                     NativeOverlayLayerMoveDirection direction)
{
    // A step may come before appear has run; without an order to rearrange, the index lookups
    // below would fail.
    fillIfEmpty(items);
    const QStringList movable = movableIDs(items);
    const qsizetype index = movable.indexOf(id);
    // For a locked or unknown row the list has no move of its own, so it passes the id and
    // direction on to the window.
    const SarnLayerListRequest fallback{std::nullopt, std::pair{id, direction}};
    if (index < 0)
        return fallback;
    const qsizetype target =
        direction == NativeOverlayLayerMoveDirection::Forward ? index - 1 : index + 1;
    // At either end the answer is an empty request, not the fallback, so the window is asked for
    // nothing.
    if (target < 0 || target >= movable.size())
        return {};
    const qsizetype from = m_displayed.indexOf(id);
    const qsizetype to = m_displayed.indexOf(movable.at(target));
    // movableIDs falls back to the rows' order when m_displayed holds a different set of ids, so
    // either id can be absent from m_displayed.
    if (from < 0 || to < 0)
        return fallback;
    // A step goes to the next movable row and passes over locked ones: in [a, L, b, background]
    // with L locked, stepping b forward gives [b, a, L, background].
    m_displayed = movingTo(m_displayed, from, to);
    return {withoutBackground(m_displayed), std::nullopt};
}

void SarnOverlayLayerList::beginDrag(const QList<NativeOverlayLayerItem> &items, const QString &id)
{
    if (!movableIDs(items).contains(id))
        return;
    fillIfEmpty(items);
    m_dragged = id;
    m_dropTarget = id;
}

bool SarnOverlayLayerList::acceptsDrop(const QList<NativeOverlayLayerItem> &items,
                                       const QString &rowID) const
{
    // The dragged row itself is accepted too, since after dragEnter it stands where the entered
    // row was.
    return m_dragged && movableIDs(items).contains(rowID);
}

SarnLayerListRequest SarnOverlayLayerList::dragEnter(const QList<NativeOverlayLayerItem> &items,
                                                     const QString &rowID)
{
    // Entering the dragged row's own place must not count as a move; locked rows and the
    // background never give up their place.
    if (!m_dragged || *m_dragged == rowID || !movableIDs(items).contains(rowID))
        return {};
    const qsizetype from = m_displayed.indexOf(*m_dragged);
    const qsizetype to = m_displayed.indexOf(rowID);
    if (from < 0 || to < 0)
        return {};
    m_dropTarget = rowID;
    m_displayed = movingTo(m_displayed, from, to);
    return {withoutBackground(m_displayed), std::nullopt};
}

void SarnOverlayLayerList::dragExit(const QString &rowID)
{
    // If the next row was entered before this one is left, m_dropTarget already names the newer
    // row and must stay.
    if (m_dropTarget == rowID)
        m_dropTarget.reset();
}

SarnLayerListRequest SarnOverlayLayerList::drop()
{
    if (!m_dragged)
        return {};
    m_dragged.reset();
    m_dropTarget.reset();
    return {withoutBackground(m_displayed), std::nullopt};
}

void SarnOverlayLayerList::endDragWithoutDrop(const QList<NativeOverlayLayerItem> &items)
{
    if (!m_dragged)
        return;
    // Cleared before follow, which returns at once while a drag is under way.
    m_dragged.reset();
    m_dropTarget.reset();
    follow(items);
}
