// A group card's rows, made only for the part of the card near the list's view and for the rows
// that must stay (one being dragged, one holding the keyboard focus), so a group of thousands of
// controls opens with a screenful of rows. Each row tells the room the rows not made take just
// above it and the height it holds until its editors are made; the room below the last is
// spaceAfter. Keyed by control key: a reorder or an edit
// moves or changes rows instead of making them again. The controls are read from the card list
// in C++, never turned into script values.
#pragma once

#include "keyedlistmodel.h"
#include "sidebarcardlistmodel.h"
#include "sidebarrowwindow.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SidebarGroupRowModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SidebarCardListModel *cards READ cards WRITE setCards NOTIFY cardsChanged)
    Q_PROPERTY(QString cardID READ cardID WRITE setCardID NOTIFY cardIDChanged)
    // Rows are made only while active: a closed card holds none.
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)
    // Whether the rows follow the card's controls; a closing card keeps the rows it has, even
    // when another document's controls arrive.
    Q_PROPERTY(bool followsControls READ followsControls WRITE setFollowsControls NOTIFY
                   followsControlsChanged)
    Q_PROPERTY(double rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY rowSpacingChanged)
    // The height of a row not made yet, by its kind ("toggle", "slider", …; "other" for the
    // kinds not listed).
    Q_PROPERTY(
        QVariantMap kindHeights READ kindHeights WRITE setKindHeights NOTIFY kindHeightsChanged)
    // The keys of rows made wherever they are.
    Q_PROPERTY(QStringList keptKeys READ keptKeys WRITE setKeptKeys NOTIFY keptKeysChanged)
    Q_PROPERTY(double spaceAfter READ spaceAfter NOTIFY spaceAfterChanged)
    Q_PROPERTY(int controlCount READ controlCount NOTIFY controlsChanged)
    // Two sliders side by side get squarer tracks.
    Q_PROPERTY(bool isSliderPair READ isSliderPair NOTIFY controlsChanged)
    // Whether the rows last made are of controls the group gained while open, rather than rows
    // coming into view or the card opening: only those are shown coming in.
    Q_PROPERTY(bool addedControls READ addedControls NOTIFY addedControlsChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ControlRole,
        SpaceBeforeRole,
        HeldHeightRole,
    };
    Q_ENUM(Role)

    explicit SidebarGroupRowModel(QObject *parent = nullptr);

    SidebarCardListModel *cards() const { return m_cards; }
    void setCards(SidebarCardListModel *cards);
    QString cardID() const { return m_cardID; }
    void setCardID(const QString &cardID);
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    bool followsControls() const { return m_followsControls; }
    void setFollowsControls(bool follows);
    double rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(double spacing);
    QVariantMap kindHeights() const { return m_kindHeights; }
    void setKindHeights(const QVariantMap &heights);
    QStringList keptKeys() const { return m_keptKeys; }
    void setKeptKeys(const QStringList &keys);
    double spaceAfter() const { return m_spaceAfter; }
    int controlCount() const { return int(m_controls.size()); }
    bool isSliderPair() const;
    bool addedControls() const { return m_addedControls; }

    // The part of the card's rows to make rows for, from the top of its first row.
    Q_INVOKABLE void showRange(double top, double bottom);
    // A made row's height, kept for when it is not made.
    Q_INVOKABLE void keepRowHeight(const QString &key, double height);

    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void cardsChanged();
    void cardIDChanged();
    void isActiveChanged();
    void followsControlsChanged();
    void rowSpacingChanged();
    void kindHeightsChanged();
    void keptKeysChanged();
    void spaceAfterChanged();
    void controlsChanged();
    void addedControlsChanged();

private:
    void readControls();
    void refresh(bool addsControls = false);

    QPointer<SidebarCardListModel> m_cards;
    QString m_cardID;
    bool m_isActive = false;
    bool m_followsControls = true;
    double m_rowSpacing = 0;
    QVariantMap m_kindHeights;
    QStringList m_keptKeys;
    QList<SarnControl> m_controls;
    SidebarRowWindow m_window;
    // Until the view says where it is: as much as two tall windows show.
    double m_top = 0;
    double m_bottom = 3200;
    double m_spaceAfter = 0;
    bool m_addedControls = false;
};
