/*
 * Lays out a store's generation jobs and gallery items as masonry cells and offers the cells near
 * the viewport as rows. A new store, list or width runs relayout(), which ends in updateWindow();
 * scrolling runs updateWindow() alone. A row indexes m_window, its value indexes the layout's
 * cells, and a cell's source indexes the jobs followed by the items; itemAt() and jobAt() follow
 * that chain back to the store. The window and the layout must therefore change together, within
 * the matching model notifications.
 */
#include "gallerygridmodel.h"

#include "gallerydates.h"
#include "galleryimagecache.h"
#include "gallerypreviewselection.h"
#include "generationjobrules.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

HomeGalleryGridModel::HomeGalleryGridModel(QObject *parent)
    : QAbstractListModel(parent)
{}

void HomeGalleryGridModel::setStore(SarnGalleryItemSource *store)
{
    if (m_store == store)
        return;
    // Drops every connection from the old store to this model, so its later changes no longer
    // cause a layout.
    if (m_store)
        m_store->disconnect(this);
    m_store = store;
    if (m_store) {
        connect(m_store, &SarnGalleryItemSource::itemsChanged, this,
                &HomeGalleryGridModel::relayout);
        connect(m_store, &SarnGalleryItemSource::generationJobsChanged, this,
                &HomeGalleryGridModel::relayout);
    }
    // Sent before the cells are rebuilt, so a slot on it still sees the old layout.
    Q_EMIT storeChanged();
    relayout();
}

void HomeGalleryGridModel::setAvailableWidth(double width)
{
    // Keeps zero and negative widths out of the column arithmetic, and keeps the comparison below
    // away from zero, where qFuzzyCompare is of no use.
    width = std::max(1.0, width);
    if (qFuzzyCompare(width, m_availableWidth))
        return;
    m_availableWidth = width;
    relayout();
}

void HomeGalleryGridModel::setViewportY(double y)
{
    // qFuzzyCompare cannot match 0 with a tiny value, and 0 is the usual position at the top.
    // Adding 1 to both sides moves the comparison away from zero.
    if (qFuzzyCompare(y + 1, m_viewportY + 1))
        return;
    m_viewportY = y;
    Q_EMIT viewportChanged();
    updateWindow();
}

void HomeGalleryGridModel::setViewportHeight(double height)
{
    if (qFuzzyCompare(height + 1, m_viewportHeight + 1))
        return;
    m_viewportHeight = height;
    Q_EMIT viewportChanged();
    updateWindow();
}

void HomeGalleryGridModel::relayout()
{
    // Without a store this stays empty, and the layout that follows clears the cards.
    QList<SarnGalleryMasonryEntry> entries;
    if (m_store) {
        const auto &jobs = m_store->generationJobs();
        entries.reserve(jobs.size() + m_store->items().size());
        // Jobs first, then items: the cell's source counts in that order.
        for (const SarnDesktopGenerationJob &job : jobs)
            entries.append({job.id, true, 1, sarn::parseGalleryDate(job.createdAt)});
        // Item dates are parsed only when there are jobs to place the items among; without jobs
        // every entry goes in undated.
        for (const SarnGalleryItem &item : m_store->items())
            entries.append(
                {item.id, false, item.displayAspectRatio(),
                 jobs.isEmpty() ? std::nullopt : sarn::parseGalleryDate(item.createdAt)});
    }
    // Ids are kept in source order, not in cell order, because extendsLayout() looks them up by a
    // cell's source.
    QStringList ids;
    ids.reserve(entries.size());
    for (const SarnGalleryMasonryEntry &entry : std::as_const(entries))
        ids.append(entry.id);
    SarnGalleryMasonryLayout layout = sarn::gallery::layoutMasonry(entries, m_availableWidth);
    if (extendsLayout(m_layout, m_entryIDs, layout, ids)) {
        // A page added after the cards laid out leaves each where it was: the cards in the
        // window stay (made again, each would fade its cover in anew mid-scroll) and take
        // their records again.
        m_layout = std::move(layout);
        m_entryIDs = std::move(ids);
        // The cells kept their places, but the records behind them may have changed, so every row
        // is announced for reading again.
        if (!m_window.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_window.size()) - 1));
    } else {
        // A new list or width moves every card: the window is made again.
        beginResetModel();
        m_layout = std::move(layout);
        m_entryIDs = std::move(ids);
        // Emptied inside the reset, so the model has no rows when it ends; updateWindow() then
        // inserts the visible ones as new.
        m_window.clear();
        endResetModel();
    }
    // This is the class's own signal, which the width, height and count properties notify with,
    // and not the base model's signal of the same name.
    Q_EMIT layoutChanged();
    updateWindow();
}

bool HomeGalleryGridModel::extendsLayout(const SarnGalleryMasonryLayout &before,
                                         const QStringList &idsBefore,
                                         const SarnGalleryMasonryLayout &after,
                                         const QStringList &idsAfter)
{
    // Fewer cells than before can never be an extension. The widths are compared exactly, as even
    // a small difference moves the frames.
    if (before.columns != after.columns || before.columnWidth != after.columnWidth ||
        before.cells.size() > after.cells.size())
        return false;
    for (qsizetype i = 0; i < before.cells.size(); ++i) {
        const SarnGalleryMasonryCell &was = before.cells.at(i);
        const SarnGalleryMasonryCell &is = after.cells.at(i);
        // A new job also fails this test: with two jobs the first item has source 2, with three it
        // has source 3, so the list counts as new.
        if (was.source != is.source || was.index != is.index || was.column != is.column ||
            was.frame != is.frame || idsBefore.value(was.source) != idsAfter.value(is.source))
            return false;
    }
    return true;
}

void HomeGalleryGridModel::updateWindow()
{
    // At position 1000 and height 600 the window spans 400 to 2200. The floor of 200 lets cells
    // near the top be built while the height is still 0.
    const double margin = std::max(m_viewportHeight, 200.0);
    const double top = m_viewportY - margin;
    const double bottom = m_viewportY + m_viewportHeight + margin;
    // Filled by ascending position, the order that the binary searches below rely on.
    QList<int> window;
    for (int position = 0; position < m_layout.cells.size(); ++position) {
        const QRectF &frame = m_layout.cells.at(position).frame;
        if (frame.bottom() >= top && frame.top() <= bottom)
            window.append(position);
    }
    // A scroll that brings no cell in or out ends here, and so asks for no further page.
    if (window == m_window)
        return;
    // Rows that left, from the end, then rows that came, in order: the cards that stay keep
    // their delegates.
    QList<int> entering;
    // Going from cells 2, 3, 4, 5 to 4, 5, 6 removes rows 1 and 0, then inserts cell 6 as row 2.
    // Working from the end keeps the lower row numbers valid during the removals.
    for (int row = int(m_window.size()) - 1; row >= 0; --row) {
        if (!std::binary_search(window.begin(), window.end(), m_window.at(row))) {
            beginRemoveRows({}, row, row);
            m_window.removeAt(row);
            endRemoveRows();
        }
    }
    for (int position : window) {
        // m_window stays sorted after each insertion, so the place found here is also the row
        // number to announce.
        const auto at = std::lower_bound(m_window.begin(), m_window.end(), position);
        if (at != m_window.end() && *at == position)
            continue;
        const int row = int(at - m_window.begin());
        beginInsertRows({}, row, row);
        m_window.insert(row, position);
        endInsertRows();
        entering.append(position);
    }
    const int count = int(m_layout.cells.size());
    // Comes after all row changes, because a store that changes its items at once would re-enter
    // relayout() from here. The loop stops after one request, since the layout it reads may have
    // been replaced by then.
    for (int position : entering) {
        if (m_store && sarn::gallery::shouldLoadMore(m_layout.cells.at(position).index, count)) {
            m_store->loadNextPage();
            break;
        }
    }
}

const SarnGalleryItem *HomeGalleryGridModel::itemAt(int row) const
{
    if (!m_store || row < 0 || row >= m_window.size())
        return nullptr;
    // With two jobs, source 5 is item 3, while a job's source turns negative and gives null.
    const int source =
        m_layout.cells.at(m_window.at(row)).source - int(m_store->generationJobs().size());
    // The store's list can be shorter than the one laid out, so the upper bound is tested too. The
    // returned pointer leads into that list and must not be kept past a change of it.
    if (source < 0 || source >= m_store->items().size())
        return nullptr;
    return &m_store->items().at(source);
}

const SarnDesktopGenerationJob *HomeGalleryGridModel::jobAt(int row) const
{
    if (!m_store || row < 0 || row >= m_window.size())
        return nullptr;
    // Sources below the job count are jobs, so itemAt() and jobAt() never both answer for one row.
    const int source = m_layout.cells.at(m_window.at(row)).source;
    if (source < 0 || source >= m_store->generationJobs().size())
        return nullptr;
    return &m_store->generationJobs().at(source);
}

QString HomeGalleryGridModel::jobStatusText(double startMs, double nowMs, bool failed)
{
    // The times are in milliseconds, and the shared rule takes seconds.
    return sarn::generation::jobStatusText((nowMs - startMs) / 1000.0, failed);
}

QStringList HomeGalleryGridModel::previewVideoIDs(double inset, double viewportWidth,
                                                  int most) const
{
    QList<SarnPreviewCandidate> candidates;
    for (int row = 0; row < m_window.size(); ++row) {
        // Job cells give null here and are left out of the choice.
        const SarnGalleryItem *item = itemAt(row);
        if (!item)
            continue;
        // Moves the frame from content to viewport coordinates: a cell at 1500 with the viewport
        // at 1200 lies at 300, shifted right by the inset.
        const QRectF frame = m_layout.cells.at(m_window.at(row)).frame;
        candidates.append(
            {item->id, frame.translated(inset, -m_viewportY), item->coverVideoURL().has_value()});
    }
    return sarn::gallery::selectPreviewVideos(candidates, QSizeF(viewportWidth, m_viewportHeight),
                                              most);
}

int HomeGalleryGridModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_window.size());
}

QVariant HomeGalleryGridModel::data(const QModelIndex &index, int role) const
{
    // Jobs are tried first. An invalid index has row -1, for which both lookups give null and the
    // result is an empty variant.
    if (const SarnDesktopGenerationJob *job = jobAt(index.row())) {
        const SarnGalleryMasonryCell &cell = m_layout.cells.at(m_window.at(index.row()));
        switch (role) {
        case ItemIDRole:
            return job->id;
        case TitleRole:
            return sarn::generation::jobDisplayTitle(*job);
        case JobStageRole:
            return sarn::generation::jobStageLabel(*job);
        case JobFailureReasonRole:
            return sarn::generation::jobFailureReason(*job);
        case IsJobRole:
            return true;
        case JobFailedRole:
            return sarn::generation::isFailed(*job);
        case JobStartMsRole: {
            // A creation time the card cannot read starts the countdown where the job was
            // first seen, not anew on every poll.
            const auto created = sarn::parseGalleryDate(job->createdAt);
            return double(created ? created->toMSecsSinceEpoch() : m_store->firstSeenMs(job->id));
        }
        case FrameRole:
            return cell.frame;
        case OrderIndexRole:
            return cell.index;
        case IsNewRole:
            return false;
        case CoverVideoURLRole:
            return QString();
        case TagLabelsRole:
            return QStringList();
        }
        // Roles that a job has no value for, such as the author or the cover, read as an empty
        // string.
        return QString();
    }
    const SarnGalleryItem *item = itemAt(index.row());
    if (!item)
        return {};
    const SarnGalleryMasonryCell &cell = m_layout.cells.at(m_window.at(index.row()));
    switch (role) {
    // Item cards answer the job roles with plain values of the same types, so one delegate can
    // bind to them for either kind of card.
    case IsJobRole:
    case JobFailedRole:
        return false;
    case JobStartMsRole:
        return 0.0;
    case IsNewRole:
        return m_store->isMarkedNew(*item);
    case JobStageRole:
    case JobFailureReasonRole:
        return QString();
    case PublicURLRole: {
        // A link only when it is one: the card copies and offers it.
        const std::optional<QUrl> link = sarn::galleryWebAddress(item->publicUrl);
        return link ? link->toString(QUrl::FullyEncoded) : QString();
    }
    case ItemIDRole:
        return item->id;
    case TitleRole:
        return item->title;
    case AuthorNameRole:
        return item->authorName;
    case CoverURLRole: {
        const auto url = item->coverImageURL();
        return url ? url->toString(QUrl::FullyEncoded) : QString();
    }
    case CoverVideoURLRole: {
        const auto url = item->coverVideoURL();
        return url ? url->toString(QUrl::FullyEncoded) : QString();
    }
    case BlurSourceRole:
        // Tiny by design: decoded here, once per id, and kept in the blur cache.
        if (sarn::galleryBlurPlaceholder(*item))
            return QString(u"image://galleryblur/"_s +
                           QString::fromLatin1(QUrl::toPercentEncoding(item->id)));
        return QString();
    case TagLabelsRole: {
        QStringList labels;
        // An item with five tags shows its first three; one with fewer shows them all.
        for (qsizetype i = 0; i < std::min<qsizetype>(3, item->tags.size()); ++i)
            labels.append(item->tags.at(i).label.toUpper());
        return labels;
    }
    case FrameRole:
        return cell.frame;
    case OrderIndexRole:
        return cell.index;
    }
    return {};
}

QHash<int, QByteArray> HomeGalleryGridModel::roleNames() const
{
    // Delegates bind to these names, so renaming one here means changing the QML that reads it.
    return {{ItemIDRole, "itemID"},
            {TitleRole, "title"},
            {AuthorNameRole, "authorName"},
            {CoverURLRole, "coverURL"},
            {CoverVideoURLRole, "coverVideoURL"},
            {BlurSourceRole, "blurSource"},
            {TagLabelsRole, "tagLabels"},
            {FrameRole, "frame"},
            {OrderIndexRole, "orderIndex"},
            {IsJobRole, "isJob"},
            {JobFailedRole, "jobFailed"},
            {JobStartMsRole, "jobStartMs"},
            {JobStageRole, "jobStage"},
            {JobFailureReasonRole, "jobFailureReason"},
            {IsNewRole, "isNew"},
            {PublicURLRole, "publicURL"}};
}
