// The user's arrangement of the controls sidebar: order, visibility and labels of cards, control
// groups and controls, kept in the document's "controlLayout" member.
//
// Ids are stored as given: the sidebar decides which cards, groups and controls exist, so ids that
// match nothing are kept and removing an absent id does nothing.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct SarnControlLayout
{
    // A card id made of this prefix and a group name is the card of that group.
    static const QString &groupCardPrefix();
    static const QString &postEffectsGroupName();
    // Visibility of post-effect rows follows each effect's enabled flag, so these are never
    // written as hidden.
    static const QSet<QString> &postEffectItemKeys();

    QStringList cardOrder;
    QStringList groupOrder;
    QMap<QString, QStringList> itemOrder;
    QStringList hiddenCards;
    QStringList shownCards;
    QStringList hiddenGroups;
    QStringList shownGroups;
    QStringList hiddenItems;
    QMap<QString, QString> cardLabels;
    QMap<QString, QString> groupLabels;
    QMap<QString, QString> itemLabels;

    static const SarnControlLayout &empty();
    // Never fails: anything but a JSON object reads as the empty layout, malformed members as
    // empty members.
    static SarnControlLayout fromObject(const QJsonValue &object);

    // Only non-empty members are written; nullopt when nothing would be written.
    std::optional<QJsonObject> jsonObject() const;
    bool isEmpty() const;

    QStringList persistedHiddenGroups() const;
    QStringList persistedHiddenItems() const;

    // The stored label trimmed, or the default when that is empty.
    QString cardLabel(const QString &cardId, const QString &defaultLabel) const;
    QString groupLabel(const QString &groupName) const;
    QString itemLabel(const QString &controlKey, const QString &defaultLabel) const;

    bool isCardHidden(const QString &cardId) const;
    bool isGroupHidden(const QString &groupName) const;
    bool isItemHidden(const QString &controlKey) const;

    void setCardHidden(const QString &cardId, bool hidden);
    void setGroupHidden(const QString &groupName, bool hidden);
    void setItemHidden(const QString &controlKey, bool hidden);

    // Stores the label trimmed and cut to 80 characters; an empty result removes it.
    void setCardLabel(const QString &label, const QString &cardId);
    void setGroupLabel(const QString &label, const QString &groupName);
    void setItemLabel(const QString &label, const QString &controlKey);

    bool operator==(const SarnControlLayout &) const = default;
};
