// The gallery panel's cards (and the cloud library's job cards) as a windowed model: the masonry is
// laid out in C++ once per change of the list or the width, and only the cells that meet the
// viewport (and one viewport's height around it) are rows, so only those cards exist. A cell that
// comes into the window near the end of the list asks the store for its next page.
#pragma once

#include "galleryitemsource.h"
#include "gallerymasonry.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class HomeGalleryGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // clang-format off
    Q_PROPERTY(SarnGalleryItemSource *store READ store WRITE setStore NOTIFY storeChanged)
    // The width the columns share (the panel less its insets).
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(double viewportY READ viewportY WRITE setViewportY NOTIFY viewportChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(int cellCount READ cellCount NOTIFY layoutChanged)
    // clang-format on

public:
    enum Role {
        ItemIDRole = Qt::UserRole + 1,
        TitleRole,
        AuthorNameRole,
        CoverURLRole,
        CoverVideoURLRole,
        BlurSourceRole,
        TagLabelsRole,
        FrameRole,
        OrderIndexRole,
        // A generation job's cell: its id, title, whether it failed, where its countdown starts,
        // and why it failed.
        IsJobRole,
        JobFailedRole,
        JobStartMsRole,
        JobStageRole,
        IsNewRole,
        PublicURLRole,
        JobFailureReasonRole,
    };

    explicit HomeGalleryGridModel(QObject *parent = nullptr);

    SarnGalleryItemSource *store() const { return m_store; }
    void setStore(SarnGalleryItemSource *store);
    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    double viewportY() const { return m_viewportY; }
    void setViewportY(double y);
    double viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(double height);
    double contentHeight() const { return m_layout.height; }
    int columns() const { return m_layout.columns; }
    int cellCount() const { return int(m_layout.cells.size()); }
    const SarnGalleryMasonryLayout &layout() const { return m_layout; }

    // The built cards that play their preview video now (sarn::gallery::selectPreviewVideos),
    // the viewport being the panel's visible part: as wide as given, the cards inset by inset.
    Q_INVOKABLE QStringList previewVideoIDs(double inset, double viewportWidth, int most) const;

    // A job card's corner text for the time since its start.
    Q_INVOKABLE static QString jobStatusText(double startMs, double nowMs, bool failed);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void storeChanged();
    void layoutChanged();
    void viewportChanged();

private:
    void relayout();
    // The cells laid out before are the first of those laid out now, each in its place.
    static bool extendsLayout(const SarnGalleryMasonryLayout &before, const QStringList &idsBefore,
                              const SarnGalleryMasonryLayout &after, const QStringList &idsAfter);
    void updateWindow();
    const SarnGalleryItem *itemAt(int row) const;
    const SarnDesktopGenerationJob *jobAt(int row) const;

    QPointer<SarnGalleryItemSource> m_store;
    double m_availableWidth = 1;
    double m_viewportY = 0;
    double m_viewportHeight = 0;
    SarnGalleryMasonryLayout m_layout;
    QStringList m_entryIDs; // the laid-out entries' ids, by source
    QList<int> m_window;    // positions in the layout's cells, ascending
};
