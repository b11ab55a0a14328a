#include "historyversionlist.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const SarnHistoryVersion *firstActive(const QList<SarnHistoryVersion> &versions)
{
    const auto found = std::find_if(versions.cbegin(), versions.cend(),
                                    [](const SarnHistoryVersion &v) { return v.isActive; });
    return found == versions.cend() ? nullptr : &*found;
}

QString fraction(qint64 number, qsizetype count)
{
    return QString::number(number) + u'/' + QString::number(count);
}

} // namespace

QString sarn::historyCapsuleText(const QList<SarnHistoryVersion> &versions)
{
    // Without versions a placeholder "Version 1" stands in.
    if (versions.isEmpty())
        return fraction(1, 0);
    const SarnHistoryVersion *active = firstActive(versions);
    return fraction(active ? active->versionNumber : versions.first().versionNumber,
                    versions.size());
}

QString sarn::historyCountText(const QList<SarnHistoryVersion> &versions)
{
    const SarnHistoryVersion *active = firstActive(versions);
    return fraction(active ? active->versionNumber : versions.size(), versions.size());
}

bool sarn::historyVersionCanBeDeleted(const QList<SarnHistoryVersion> &versions, qsizetype index)
{
    return versions.size() >= 2 && index >= 0 && index < versions.size() &&
           !versions.at(index).isActive;
}

QString sarn::historyRowTitle(const SarnHistoryVersion &version)
{
    const QString title = version.title.trimmed();
    return title.isEmpty() ? QString(u"Version "_s + QString::number(version.versionNumber))
                           : title;
}

double sarn::historyListHeight(qsizetype versionCount)
{
    return std::min(292.0, 48.0 * double(std::max<qsizetype>(versionCount, 1)));
}

bool sarn::historyListShowsScrollIndicators(qsizetype versionCount)
{
    return versionCount >= 5;
}

HistoryVersionList::HistoryVersionList(QObject *parent)
    : QAbstractListModel(parent)
{}

void HistoryVersionList::setVersions(const QList<SarnHistoryVersion> &versions)
{
    if (versions == m_versions)
        return;
    beginResetModel();
    m_versions = versions;
    endResetModel();
    Q_EMIT versionsChanged();
}

int HistoryVersionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant HistoryVersionList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= count())
        return {};
    const SarnHistoryVersion &version = m_versions.at(index.row());
    switch (role) {
    case VersionIDRole:
        return version.id;
    case TitleRole:
    case Qt::DisplayRole:
        return sarn::historyRowTitle(version);
    case VersionNumberRole:
        return version.versionNumber;
    case IsActiveRole:
        return version.isActive;
    case CanDeleteRole:
        return sarn::historyVersionCanBeDeleted(m_versions, index.row());
    case DeleteHelpTextRole:
        return QString(u"Delete "_s + sarn::historyRowTitle(version));
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryVersionList::roleNames() const
{
    return {{VersionIDRole, "versionID"},         {TitleRole, "title"},
            {VersionNumberRole, "versionNumber"}, {IsActiveRole, "isActive"},
            {CanDeleteRole, "canDelete"},         {DeleteHelpTextRole, "deleteHelpText"}};
}
