// The open document's saved versions as the top bar's history selector shows them: the capsule's
// "N/M", the popover's count, one row per version with its title and whether it may be deleted,
// and how tall the list is and whether it scrolls. Worked out here so that the views only draw.
#pragma once

#include <document/sessionmetadata.h>

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace sarn {

// The capsule's text: the active version's number (the first version's when none is active) and
// the number of versions; "1/0" without any.
QString historyCapsuleText(const QList<SarnHistoryVersion> &versions);
// The popover's count: the active version's number (the number of versions when none is
// active) and the number of versions.
QString historyCountText(const QList<SarnHistoryVersion> &versions);
// The active version and the last one left are never offered for deletion.
bool historyVersionCanBeDeleted(const QList<SarnHistoryVersion> &versions, qsizetype index);
// The title a row and its delete tooltip show: trimmed, or "Version N" when blank.
QString historyRowTitle(const SarnHistoryVersion &version);
// 48 per row (an empty list counts as one), at most 292: six rows fit without scrolling.
double historyListHeight(qsizetype versionCount);
// Scroll indicators show from five versions on.
bool historyListShowsScrollIndicators(qsizetype versionCount);

} // namespace sarn

class HistoryVersionList : public QAbstractListModel
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(int count READ count NOTIFY versionsChanged)
    Q_PROPERTY(QString capsuleText READ capsuleText NOTIFY versionsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY versionsChanged)
    Q_PROPERTY(double listHeight READ listHeight NOTIFY versionsChanged)
    Q_PROPERTY(bool showsScrollIndicators READ showsScrollIndicators NOTIFY versionsChanged)
    // clang-format on

public:
    enum Role {
        VersionIDRole = Qt::UserRole + 1,
        TitleRole,
        VersionNumberRole,
        IsActiveRole,
        CanDeleteRole,
        DeleteHelpTextRole,
    };

    explicit HistoryVersionList(QObject *parent = nullptr);

    // Replaces the rows; announces nothing when the versions are the same.
    void setVersions(const QList<SarnHistoryVersion> &versions);
    const QList<SarnHistoryVersion> &versions() const { return m_versions; }

    int count() const { return int(m_versions.size()); }
    QString capsuleText() const { return sarn::historyCapsuleText(m_versions); }
    QString countText() const { return sarn::historyCountText(m_versions); }
    double listHeight() const { return sarn::historyListHeight(m_versions.size()); }
    bool showsScrollIndicators() const
    {
        return sarn::historyListShowsScrollIndicators(m_versions.size());
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void versionsChanged();

private:
    QList<SarnHistoryVersion> m_versions;
};
