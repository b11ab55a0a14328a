#include "standinlibrary.h"

#include "standin.h"

#include <service/serviceclock.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString standInStamp(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// The document a job makes when no sample is seeded: a plain coloured canvas.
QByteArray builtInDocument(const QString &title)
{
    const QJsonObject document{
        {u"title"_s, title},
        {u"fileBaseName"_s, u"generated"_s},
        {u"contractVersion"_s, 1},
        {u"code"_s, u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>html,body{"
                    u"margin:0;height:100%;background:#2f6fd0}</style></head><body></body>"
                    u"</html>\n"_s},
        {u"cfg"_s, QJsonObject()}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Whitespace is collapsed first, so a prompt of spaces alone counts as empty and gets the fixed
// title.
QString titleOfPrompt(const QString &prompt)
{
    const QString simplified = prompt.simplified();
    if (simplified.isEmpty())
        return u"Generated Sarn"_s;
    return simplified.left(40);
}

} // namespace

SarnStandInLibrary::SarnStandInLibrary(SarnServiceStandIn &standIn)
    : m_standIn(standIn)
{}

// An unknown item gives a null owner, which Qt counts as equal to an empty user ID; the second
// check refuses that case.
bool SarnStandInLibrary::owns(const QString &userID, const QString &itemID) const
{
    return m_owners.value(itemID) == userID && m_items.contains(itemID);
}

// Builds the item without storing it. The caller must save the document in m_blobs under the same
// path and then call put(). The parts are joined without a slash, so the base URL has to end in
// one.
QJsonObject SarnStandInLibrary::makeItem(const QString &id, const QString &title,
                                         const QString &documentPath) const
{
    const QString base = m_standIn.baseURL().toString();
    const QString now = standInStamp(m_standIn.clock().nowMs());
    return {{u"id"_s, id},
            {u"title"_s, title},
            {u"sarnUrl"_s, QString(base + u"files/"_s + documentPath)},
            {u"openUrl"_s, QString(base + u"open/"_s + id)},
            {u"createdAt"_s, now},
            {u"updatedAt"_s, now}};
}

// The counter is shared with createJob(), so item-5 may be followed by job-6.
QString SarnStandInLibrary::newItemID()
{
    return u"item-"_s + QString::number(m_nextID++);
}

// Adds an item or replaces one with the same ID. The made order is set the first time only, so a
// replaced item keeps its place in the list, yet each call logs a change for sync().
void SarnStandInLibrary::put(const QString &userID, const QJsonObject &item)
{
    const QString id = item.value(u"id"_s).toString();
    if (!m_madeOrder.contains(id))
        m_madeOrder.insert(id, ++m_madeCount);
    m_items.insert(id, item);
    m_owners.insert(id, userID);
    m_changes.append({++m_position, userID, id, false});
}

bool SarnStandInLibrary::remove(const QString &userID, const QString &itemID)
{
    if (!owns(userID, itemID))
        return false;
    m_items.remove(itemID);
    m_owners.remove(itemID);
    // The log entry carries the user ID because the owner entry is already gone, and sync()
    // filters by it.
    m_changes.append({++m_position, userID, itemID, true});
    return true;
}

QStringList SarnStandInLibrary::orderedItemIDs(const QString &userID) const
{
    QStringList ids;
    for (auto owner = m_owners.begin(); owner != m_owners.end(); ++owner) {
        if (owner.value() == userID)
            ids.append(owner.key());
    }
    std::sort(ids.begin(), ids.end(), [this](const QString &a, const QString &b) {
        return m_madeOrder.value(a) > m_madeOrder.value(b);
    });
    return ids;
}

QJsonObject SarnStandInLibrary::page(const QString &userID, int limit, const QString &cursor)
{
    // Both calls may add items, so they come before the list is read. Seeding goes first, so an
    // item from a job that settles here ranks above the samples.
    ensureSeeded(userID);
    advanceJobs();
    const QStringList ids = orderedItemIDs(userID);
    // The cursor is an offset; text that is no number counts as 0. With 5 items and limit 2,
    // cursor 4 gives the last item and no nextCursor.
    const int start = std::clamp(cursor.toInt(), 0, int(ids.size()));
    const int end = std::min(int(ids.size()), start + std::max(1, limit));
    QJsonArray items;
    for (int index = start; index < end; ++index)
        items.append(m_items.value(ids.at(index)));
    QJsonObject page{{u"items"_s, items}, {u"syncCursor"_s, m_position}};
    if (end < ids.size())
        page.insert(u"nextCursor"_s, QString::number(end));
    return page;
}

// The limit counts log entries, not items. Say a user's log has A put at 3, B put at 4 and A
// removed at 6: from cursor 2 with limit 2, A is already gone and goes to removedIds, B goes to
// items, and the answer has cursor 4 and hasMore. The next call reads 6 and names A as removed
// again.
QJsonObject SarnStandInLibrary::sync(const QString &userID, int limit, qint64 cursor)
{
    ensureSeeded(userID);
    advanceJobs();
    QJsonArray items;
    QJsonArray removed;
    QSet<QString> taken;
    qint64 reached = cursor;
    bool hasMore = false;
    int count = 0;
    for (const Change &change : m_changes) {
        if (change.position <= cursor || change.userID != userID)
            continue;
        if (count >= std::max(1, limit)) {
            hasMore = true;
            break;
        }
        ++count;
        reached = change.position;
        if (taken.contains(change.itemID))
            continue;
        // Later changes of the same item say where it is now.
        taken.insert(change.itemID);
        if (change.removed || !owns(userID, change.itemID))
            removed.append(change.itemID);
        else
            items.append(m_items.value(change.itemID));
    }
    // With nothing left for this user, the cursor skips the other users' later entries. The jobs()
    // call below may still settle a job; its change gets a higher position and comes with the next
    // sync.
    if (!hasMore)
        reached = std::max(reached, m_position);
    return {{u"version"_s, 1},          {u"generatedAt"_s, standInStamp(m_standIn.clock().nowMs())},
            {u"cursor"_s, reached},     {u"items"_s, items},
            {u"removedIds"_s, removed}, {u"generationJobs"_s, jobs(userID)},
            {u"hasMore"_s, hasMore}};
}

QJsonArray SarnStandInLibrary::jobs(const QString &userID)
{
    advanceJobs();
    QJsonArray list;
    for (auto id = m_jobOrder.crbegin(); id != m_jobOrder.crend(); ++id) {
        const Job &job = m_jobs.value(*id);
        if (job.userID == userID)
            list.append(job.record);
    }
    return list;
}

QJsonObject SarnStandInLibrary::createJob(const QString &userID, const QJsonObject &value)
{
    const QString id = u"job-"_s + QString::number(m_nextID++);
    const qint64 now = m_standIn.clock().nowMs();
    // A missing, zero or negative count becomes 1. The charge follows from it: 3 variants cost 12.
    const qint64 variants = std::max<qint64>(1, value.value(u"variantCount"_s).toInteger(1));
    const QString prompt = value.value(u"prompt"_s).toString();
    QJsonObject record{{u"id"_s, id},
                       {u"status"_s, u"queued"_s},
                       {u"stage"_s, u"queued"_s},
                       {u"prompt"_s, prompt},
                       {u"title"_s, titleOfPrompt(prompt)},
                       {u"requestedVariantCount"_s, variants},
                       {u"effectiveVariantCount"_s, variants},
                       {u"generatedVariantCount"_s, 0},
                       {u"perVariantCost"_s, 4},
                       {u"creditsCharged"_s, 4 * variants},
                       {u"creditsRefunded"_s, 0},
                       {u"createdAt"_s, standInStamp(now)},
                       {u"updatedAt"_s, standInStamp(now)}};
    m_jobs.insert(id, {userID, record, now, false});
    m_jobOrder.append(id);
    return record;
}

std::optional<QJsonObject> SarnStandInLibrary::job(const QString &userID, const QString &id)
{
    advanceJobs();
    // Looked up after advanceJobs(), so the record is current. Another user's job gives the same
    // empty result as an unknown one.
    const auto found = m_jobs.constFind(id);
    if (found == m_jobs.constEnd() || found->userID != userID)
        return std::nullopt;
    return found->record;
}

bool SarnStandInLibrary::removeJob(const QString &userID, const QString &id)
{
    const auto found = m_jobs.constFind(id);
    if (found == m_jobs.constEnd() || found->userID != userID)
        return false;
    // Both containers must drop the ID, since jobs() looks up each ID of m_jobOrder in m_jobs. A
    // job removed before it settles makes no item.
    m_jobs.remove(id);
    m_jobOrder.removeAll(id);
    return true;
}

// With a duration of 2000 ms a job runs from 500 ms and settles at 2000. One first looked at after
// that goes straight from queued to settled and has no startedAt. settle() neither adds nor
// removes jobs, so the loop over m_jobs stays valid.
void SarnStandInLibrary::advanceJobs()
{
    const qint64 now = m_standIn.clock().nowMs();
    for (Job &job : m_jobs) {
        if (job.settled)
            continue;
        const qint64 age = now - job.createdMs;
        if (age >= m_jobDurationMs) {
            settle(job);
        } else if (age >= m_jobDurationMs / 4 &&
                   job.record.value(u"status"_s).toString() == u"queued"_s) {
            job.record.insert(u"status"_s, u"running"_s);
            job.record.insert(u"stage"_s, u"generating"_s);
            job.record.insert(u"startedAt"_s, standInStamp(now));
            job.record.insert(u"updatedAt"_s, standInStamp(now));
        }
    }
}

void SarnStandInLibrary::settle(Job &job)
{
    job.settled = true;
    // Counted from the creation time, not from now, so the stamp is the same however late the job
    // is looked at.
    const QString done = standInStamp(job.createdMs + m_jobDurationMs);
    QJsonObject &record = job.record;
    record.insert(u"updatedAt"_s, done);
    record.insert(u"completedAt"_s, done);
    // Any prompt with these letters fails, even as part of a word such as Failover. The whole
    // charge is refunded and no item is made.
    if (record.value(u"prompt"_s).toString().contains(u"fail"_s, Qt::CaseInsensitive)) {
        record.insert(u"status"_s, u"failed"_s);
        record.insert(u"stage"_s, u"error"_s);
        record.insert(u"errorMessage"_s, u"The generator could not make this Sarn."_s);
        record.insert(u"creditsRefunded"_s, record.value(u"creditsCharged"_s));
        return;
    }
    const QString title = record.value(u"title"_s).toString();
    QByteArray document = builtInDocument(title);
    // Samples are taken in turn across all users: with three, the order is 0, 1, 2, 0. The check
    // for an empty list also avoids a modulo by zero.
    const Sample *sample =
        m_samples.isEmpty() ? nullptr : &m_samples.at(m_nextSample++ % m_samples.size());
    if (sample)
        document = sample->document;
    const QString id = newItemID();
    const QString path = u"library/items/"_s + id + u".sarn"_s;
    m_blobs.insert(path, document);
    QJsonObject item = makeItem(id, title, path);
    if (sample)
        addCover(item, *sample);
    // Comes after the cover is added, because put() stores the item as it is at that moment.
    put(job.userID, item);
    record.insert(u"status"_s, u"completed"_s);
    record.insert(u"stage"_s, u"done"_s);
    record.insert(u"generatedVariantCount"_s, record.value(u"effectiveVariantCount"_s));
    record.insert(u"libraryItemId"_s, id);
    record.insert(u"libraryItem"_s, item);
    record.insert(u"sessionText"_s, QString::fromUtf8(document));
}

void SarnStandInLibrary::seed(const QString &samplesFolder)
{
    const QDir folder(samplesFolder);
    // Sorted by name, so the samples come in the same order on each run. chopped(5) takes off
    // .sarn, and that name is also the title when the document has none or is not valid JSON.
    for (const QString &name : folder.entryList({u"*.sarn"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const QJsonObject document = QJsonDocument::fromJson(bytes).object();
        m_samples.append(
            {name.chopped(5), document.value(u"title"_s).toString(name.chopped(5)), bytes});
    }
}

void SarnStandInLibrary::addCover(QJsonObject &item, const Sample &sample) const
{
    if (!m_standIn.gallery())
        return;
    item.insert(u"coverImageUrl"_s, QString(m_standIn.baseURL().toString() + u"gallery/files/"_s +
                                            sample.name + u"-0.jpg"_s));
    // The seeded gallery's looping preview of the same cover.
    item.insert(u"coverVideoUrl"_s, QString(m_standIn.baseURL().toString() + u"gallery/files/"_s +
                                            sample.name + u"-0-preview.mp4"_s));
    item.insert(u"aspectRatio"_s, 1.0);
}

// Runs once per user, so samples a user removed do not come back. While no samples are loaded the
// user is not marked, and so still gets them after a later seed(). The last sample by name is put
// last and is listed first.
void SarnStandInLibrary::ensureSeeded(const QString &userID)
{
    if (m_samples.isEmpty() || m_seededUsers.contains(userID))
        return;
    m_seededUsers.insert(userID);
    for (const Sample &sample : m_samples) {
        const QString id = newItemID();
        const QString path = u"library/items/"_s + id + u".sarn"_s;
        m_blobs.insert(path, sample.document);
        QJsonObject item = makeItem(id, sample.title, path);
        addCover(item, sample);
        put(userID, item);
    }
}
