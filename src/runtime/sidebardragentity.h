// What a sidebar drag carries: a whole card, or one control item inside a card's group.
#pragma once

#include <QString>

#include <variant>

struct SarnSidebarDragEntity
{
    struct Card
    {
        QString id;

        bool operator==(const Card &) const = default;
    };

    struct Item
    {
        QString groupName;
        QString controlKey;

        bool operator==(const Item &) const = default;
    };

    std::variant<Card, Item> value;

    static SarnSidebarDragEntity card(const QString &id) { return {Card{id}}; }
    static SarnSidebarDragEntity item(const QString &groupName, const QString &controlKey)
    {
        return {Item{groupName, controlKey}};
    }

    bool isCard() const { return std::holds_alternative<Card>(value); }
    const Card *asCard() const { return std::get_if<Card>(&value); }
    const Item *asItem() const { return std::get_if<Item>(&value); }

    // Equal when the case and its texts are equal.
    bool operator==(const SarnSidebarDragEntity &) const = default;
};
