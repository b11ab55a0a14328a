// The layers popover's rows as its QML list shows them: front-most first, the stage background
// last, in the order the list shows while the user moves rows ahead of the renderer. Row moves
// are told as moves, so a row under a drag keeps its delegate. Every action is handed to the
// window through OverlayLayersHost; the rows follow the overlay state it reports back.
#pragma once

#include <editor/canvas/overlaylayerlist.h>

#include <QAbstractListModel>
#include <QColor>
#include <QString>

#include <optional>

class OverlayLayersHost
{
public:
    virtual ~OverlayLayersHost() = default;

    virtual SarnOverlayState overlayState() const = 0;
    virtual std::optional<QString> selectedOverlayID() const = 0;
    virtual std::optional<QString> selectedOverlayKind() const = 0;

    virtual void selectLayer(const QString &id, const QString &kind) = 0;
    virtual void moveLayer(const QString &id, NativeOverlayLayerMoveDirection direction) = 0;
    // Front-most first, without the background.
    virtual void reorderLayers(const QStringList &ids) = 0;
    virtual void setLayerLocked(const QString &id, const QString &kind, bool locked) = 0;
    virtual void updateStageBackground(const SarnStageBackgroundChange &change) = 0;
};

class OverlayLayersModel : public QAbstractListModel
{
    Q_OBJECT
    // clang-format off
    // "4 layers": every row, the background's too.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY rowsChanged)
    // The background swatch: its colour at its opacity.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY rowsChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY rowsChanged)
    // clang-format on

public:
    enum Role {
        LayerIDRole = Qt::UserRole + 1,
        KindRole,
        LabelRole,
        SymbolRole,
        IsLockedRole,
        IsBackgroundRole,
        IsSelectedRole,
        IsMovableRole,
        CanMoveUpRole,
        CanMoveDownRole,
        IsDraggedRole,
        IsDropTargetRole,
    };

    explicit OverlayLayersModel(OverlayLayersHost &host, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString subtitle() const;
    QColor backgroundColor() const;
    bool isDragging() const { return m_list.draggedLayerID().has_value(); }
    const SarnOverlayLayerList &list() const { return m_list; }

    // The popover came on screen: the rows in the state's order.
    Q_INVOKABLE void appear();
    // The overlay state or the selection changed.
    void refresh();

    // The id of the row shown at that place; empty for none.
    Q_INVOKABLE QString layerIDAt(int row) const;
    Q_INVOKABLE void selectLayer(const QString &id);
    Q_INVOKABLE void toggleLocked(const QString &id);
    Q_INVOKABLE void stepLayer(const QString &id, bool forward);
    Q_INVOKABLE void beginDrag(const QString &id);
    // The pointer is over that row now (empty: over no row).
    Q_INVOKABLE void dragOver(const QString &id);
    // The pointer was released: a drop when it is over a row that takes one, else the drag ends
    // without a drop.
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void pickBackgroundColor(const QColor &color);

Q_SIGNALS:
    void rowsChanged();

private:
    std::optional<NativeOverlayLayerItem> item(const QString &id) const;
    void handle(const SarnLayerListRequest &request);
    // Brings the model's rows to the shown order: moves when the ids are the same, else a reset.
    void syncRows();

    OverlayLayersHost &m_host;
    SarnOverlayLayerList m_list;
    QList<NativeOverlayLayerItem> m_items;
    QString m_signature;
    QList<NativeOverlayLayerItem> m_rows;
    QStringList m_movable;
    std::optional<QString> m_hovered;
};
