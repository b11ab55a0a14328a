/*
 * Lists the rows of one card's controls, but only those the row window picks for the visible
 * range, with spaces standing in for the rest. Changes of card, activity or following go through
 * readControls(), which replaces the controls and the window's rows together; changes of range,
 * spacing, heights or kept keys go straight to refresh(). The window answers with indexes into the
 * controls, so the two lists must stay in step.
 */
#include "sidebargrouprowmodel.h"

#include "sidebarpaneldata.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

SidebarGroupRowModel::SidebarGroupRowModel(QObject *parent)
    : KeyedListModel(KeyRole, parent)
{
    // A group may hold thousands of controls, and a jump through them changes every row.
    setChangesByRuns(true);
}

void SidebarGroupRowModel::setCards(SidebarCardListModel *cards)
{
    if (cards == m_cards)
        return;
    // The lambdas below are connected with this object as context, so disconnect(this) removes
    // them too.
    if (m_cards)
        m_cards->disconnect(this);
    m_cards = cards;
    if (cards) {
        // Any change in any card leads here; readControls() returns early when this card's
        // controls are still equal.
        const auto reread = [this] { readControls(); };
        connect(cards, &QAbstractItemModel::dataChanged, this, reread);
        connect(cards, &QAbstractItemModel::rowsInserted, this, reread);
        connect(cards, &QAbstractItemModel::rowsRemoved, this, reread);
        connect(cards, &QAbstractItemModel::modelReset, this, reread);
    }
    Q_EMIT cardsChanged();
    readControls();
}

void SidebarGroupRowModel::setCardID(const QString &cardID)
{
    if (cardID == m_cardID)
        return;
    m_cardID = cardID;
    Q_EMIT cardIDChanged();
    readControls();
}

void SidebarGroupRowModel::setActive(bool active)
{
    if (active == m_isActive)
        return;
    // Turning inactive empties the model, since readControls() then finds no entry.
    m_isActive = active;
    Q_EMIT isActiveChanged();
    readControls();
}

void SidebarGroupRowModel::setFollowsControls(bool follows)
{
    if (follows == m_followsControls)
        return;
    m_followsControls = follows;
    Q_EMIT followsControlsChanged();
    readControls();
}

void SidebarGroupRowModel::setRowSpacing(double spacing)
{
    if (spacing == m_rowSpacing)
        return;
    m_rowSpacing = spacing;
    m_window.setSpacing(spacing);
    Q_EMIT rowSpacingChanged();
    refresh();
}

void SidebarGroupRowModel::setKindHeights(const QVariantMap &heights)
{
    if (heights == m_kindHeights)
        return;
    m_kindHeights = heights;
    QHash<QString, double> byKind;
    for (auto kind = heights.cbegin(); kind != heights.cend(); ++kind)
        byKind.insert(kind.key(), kind.value().toDouble());
    // "other" is the height for kinds not in the map; if it is missing too, the fallback is 0.
    m_window.setKindHeights(byKind, byKind.value(u"other"_s));
    Q_EMIT kindHeightsChanged();
    refresh();
}

void SidebarGroupRowModel::setKeptKeys(const QStringList &keys)
{
    if (keys == m_keptKeys)
        return;
    m_keptKeys = keys;
    Q_EMIT keptKeysChanged();
    refresh();
}

bool SidebarGroupRowModel::isSliderPair() const
{
    // The size is checked first because all_of is true for an empty list.
    return m_controls.size() == 2 && std::all_of(m_controls.cbegin(), m_controls.cend(),
                                                 [](const SarnControl &c) { return c.isSlider(); });
}

void SidebarGroupRowModel::showRange(double top, double bottom)
{
    // Only a changed range recomputes the rows, which makes repeated calls during layout cheap.
    if (top == m_top && bottom == m_bottom)
        return;
    m_top = top;
    m_bottom = bottom;
    refresh();
}

void SidebarGroupRowModel::keepRowHeight(const QString &key, double height)
{
    // Where the rows below it lie changes only when the view asks again.
    m_window.keepHeight(key, height);
}

QHash<int, QByteArray> SidebarGroupRowModel::roleNames() const
{
    return {{KeyRole, "key"},
            {ControlRole, "control"},
            {SpaceBeforeRole, "spaceBefore"},
            {HeldHeightRole, "heldHeight"}};
}

void SidebarGroupRowModel::readControls()
{
    // An active model that does not follow holds its list against every change, a new card id
    // included. An empty list may still fill once.
    if (m_isActive && !m_followsControls && !m_controls.isEmpty())
        return;
    const SidebarSectionEntry *entry = m_isActive && m_cards ? m_cards->entry(m_cardID) : nullptr;
    const QList<SarnControl> controls =
        entry && entry->card.group ? entry->card.group->controls : QList<SarnControl>();
    if (controls == m_controls)
        return;
    // Must be worked out before the old list is overwritten. Going from 5 controls to 6 gives
    // true; from 0 to 6, a first fill, gives false.
    const bool wasShown = !m_controls.isEmpty() && !controls.isEmpty();
    m_controls = controls;
    QList<SidebarRowWindow::Row> rows;
    rows.reserve(controls.size());
    for (const SarnControl &control : controls)
        rows.append({control.key, sarn::sidebarControlRowKind(control)});
    // The window needs the new rows before the signal and the refresh, as a handler may itself
    // cause a refresh.
    m_window.setRows(rows);
    Q_EMIT controlsChanged();
    refresh(wasShown);
}

void SidebarGroupRowModel::refresh(bool addsControls)
{
    QSet<QString> kept(m_keptKeys.cbegin(), m_keptKeys.cend());
    kept.remove(QString());
    const SidebarRowWindow::Shown shown = m_window.shown(m_top, m_bottom, kept);
    QList<Row> rows;
    rows.reserve(shown.rows.size());
    // Rows, spaces and heights are parallel lists, and each row's values stand in the order of
    // roleNames().
    for (qsizetype i = 0; i < shown.rows.size(); ++i) {
        const SarnControl &control = m_controls.at(shown.rows.at(i));
        rows.append({control.key,
                     {control.key, sarn::sidebarControlRow(control), shown.spaceBefore.at(i),
                      shown.heights.at(i)}});
    }
    // Announced before setRows(), so whatever reacts to inserted rows already reads the right
    // flag.
    if (addsControls != m_addedControls) {
        m_addedControls = addsControls;
        Q_EMIT addedControlsChanged();
    }
    setRows(rows);
    if (shown.spaceAfter != m_spaceAfter) {
        m_spaceAfter = shown.spaceAfter;
        Q_EMIT spaceAfterChanged();
    }
}
