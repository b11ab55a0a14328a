// The Manage Controls sheet as one object its QML binds to: the card and item rows the
// visibility filter lists, the summary and status lines, and the sheet's own view state (the
// filter, the expanded cards, the rename in progress, the drag and the brief refusal of row
// taps around a drag). It owns no layout: every change leaves at once through the window's
// ControlManagementRequests (the same operations the sidebar uses, each one undo step), and the
// window hands the new cards and layout back.
#pragma once

#include "keyedlistmodel.h"
#include "managecontrolsrules.h"
#include "sidebarcards.h"

#include <runtime/editorclock.h>
#include <runtime/sidebardragentity.h>

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// The window's layout edits behind the sheet.
class ControlManagementRequests
{
public:
    virtual ~ControlManagementRequests() = default;

    virtual void setSidebarCardHidden(const QString &cardID, bool hidden) = 0;
    virtual void setControlItemHidden(const QString &controlKey, bool hidden) = 0;
    // An empty label restores the default name.
    virtual void renameSidebarCard(const QString &cardID, const QString &label) = 0;
    virtual void renameControlItem(const QString &controlKey, const QString &label) = 0;
    virtual void moveSidebarCard(const QString &draggedID, const QString &targetID) = 0;
    virtual void moveSidebarItem(const QString &groupName, const QString &draggedKey,
                                 const QString &targetKey) = 0;
    virtual void resetControlLayout() = 0;
};

// The sheet's rows: a card row per listed card, followed, while it is expanded, by a row per
// listed control of its group. Keyed, so a row being dragged keeps its delegate across moves.
class ManageControlsRowModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Manage Controls sheet's model owns its rows.")

public:
    enum Role {
        RowKindRole = Qt::UserRole + 1, // "card" or "item"
        CardIDRole,
        GroupNameRole,
        ControlKeyRole,
        TitleRole,
        // A card's control count ("" without a group), an item's control type.
        DetailRole,
        LooksHiddenRole,
        IsOnRole,
        SwitchEnabledRole,
        CanExpandRole,
        IsExpandedRole,
        IsEditingRole,
        IsBeingDraggedRole,
        EndsSectionRole,
    };
    Q_ENUM(Role)

    explicit ManageControlsRowModel(QObject *parent = nullptr);

    // Each row's values run from RowKindRole to EndsSectionRole.
    void setEntries(const QList<Row> &rows) { setRows(rows); }
    QHash<int, QByteArray> roleNames() const override;
};

class ManageControlsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor window makes the Manage Controls sheet's model.")

    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(ManageControlsRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY listChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY listChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
    Q_PROPERTY(QString filter READ filterName WRITE setFilterName NOTIFY listChanged)
    // {name, title} per filter, in order.
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT)
    Q_PROPERTY(bool isRenaming READ isRenaming NOTIFY listChanged)
    Q_PROPERTY(QString nameDraft READ nameDraft WRITE setNameDraft NOTIFY nameDraftChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY listChanged)
    Q_PROPERTY(
        bool suppressesCardRowTap READ suppressesCardRowTap NOTIFY suppressesCardRowTapChanged)

public:
    // How long card-row taps are refused after a drag begins or ends.
    static constexpr std::chrono::milliseconds tapSuppression{220};

    ManageControlsModel(ControlManagementRequests &requests,
                        EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);

    // The document's cards for the sheet (hidden ones flagged) and its layout for the sheet.
    void setInputs(const QList<SarnSidebarCard> &cards, const SarnControlLayout &layout);
    const QList<SarnSidebarCard> &cards() const { return m_cards; }

    bool isPresented() const { return m_isPresented; }
    // Shows the sheet from its initial state, every group card expanded.
    Q_INVOKABLE void present();
    Q_INVOKABLE void dismiss();
    // Closes without committing an open rename: the document it was meant for has gone.
    void discard();

    ManageControlsRowModel *rows() const { return m_rows; }
    QString summaryText() const;
    QString statusText() const;
    bool isEmpty() const { return m_displayedCardCount == 0; }
    ControlManagementVisibilityFilter filter() const { return m_filter; }
    QString filterName() const { return sarn::visibilityFilterName(m_filter); }
    void setFilter(ControlManagementVisibilityFilter filter);
    // An unknown name changes nothing.
    void setFilterName(const QString &name);
    QVariantList filterOptions() const;
    const QSet<QString> &expandedCardIDs() const { return m_expandedCardIDs; }

    // Rename in place: begin with the name shown; Return or the loss of focus commits (trimmed;
    // empty restores the default), Escape cancels and a second Escape closes the sheet.
    bool isRenaming() const { return m_editingTarget.has_value(); }
    const std::optional<ControlManagementEditingTarget> &editingTarget() const
    {
        return m_editingTarget;
    }
    QString nameDraft() const { return m_nameDraft; }
    void setNameDraft(const QString &draft);
    Q_INVOKABLE void beginCardRename(const QString &cardID);
    Q_INVOKABLE void beginItemRename(const QString &controlKey);
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void handleExitCommand();

    // Expansion.
    Q_INVOKABLE void toggleExpanded(const QString &cardID);
    // A click on a card row: toggles only when the card can expand and no rename, drag or tap
    // refusal is on.
    Q_INVOKABLE void tapCardRow(const QString &cardID);

    // Visibility: the switches pass the state to set, the menus flip the current one.
    Q_INVOKABLE void setCardVisible(const QString &cardID, bool visible);
    Q_INVOKABLE void setItemVisible(const QString &controlKey, bool visible);
    Q_INVOKABLE void toggleCardVisibility(const QString &cardID);
    Q_INVOKABLE void toggleItemVisibility(const QString &controlKey);

    // Dragging: each begin returns the drag's payload text. Moves happen as soon as the drag
    // enters another row of its kind (an item only within its group); every end of a drag,
    // dropped on a row or released anywhere else, clears it.
    bool isDragging() const { return m_draggedEntity.has_value(); }
    const std::optional<SarnSidebarDragEntity> &draggedEntity() const { return m_draggedEntity; }
    Q_INVOKABLE QString beginCardDrag(const QString &cardID);
    Q_INVOKABLE QString beginItemDrag(const QString &groupName, const QString &controlKey);
    Q_INVOKABLE void cardDropEntered(const QString &cardID);
    Q_INVOKABLE void itemDropEntered(const QString &groupName, const QString &controlKey);
    Q_INVOKABLE void finishDrag();
    bool suppressesCardRowTap() const { return m_suppressCardRowTap; }

    // Restores the default layout at once, without asking.
    Q_INVOKABLE void resetToDefault();

Q_SIGNALS:
    void presentedChanged();
    void listChanged();
    void nameDraftChanged();
    void suppressesCardRowTapChanged();

private:
    QString beginDrag(const SarnSidebarDragEntity &entity);
    void suppressCardRowTapBriefly();
    const SarnSidebarCard *card(const QString &cardID) const;
    const SarnControl *control(const QString &controlKey, const SarnSidebarCard **owner) const;
    void rebuildRows();

    ControlManagementRequests &m_requests;
    EditorClock &m_clock;
    ManageControlsRowModel *m_rows;
    QList<SarnSidebarCard> m_cards;
    SarnControlLayout m_layout;
    bool m_isPresented = false;
    ControlManagementVisibilityFilter m_filter = ControlManagementVisibilityFilter::All;
    QSet<QString> m_expandedCardIDs;
    std::optional<ControlManagementEditingTarget> m_editingTarget;
    QString m_nameDraft;
    std::optional<SarnSidebarDragEntity> m_draggedEntity;
    bool m_suppressCardRowTap = false;
    quint64 m_tapSuppressionToken = 0;
    qsizetype m_displayedCardCount = 0;
};
