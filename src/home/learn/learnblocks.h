// The body of a learn article: typed blocks with inline runs of text, decoded strictly from the
// learn endpoints' replies (one broken field fails the whole reply). Every decoding gives blocks
// and runs new identifiers, so the same JSON read twice gives unequal blocks.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace sarn {
class DesktopReplyObject;
} // namespace sarn

struct SarnLearnRichText
{
    QUuid id;
    QString text;
    std::optional<QStringList> marks;
    std::optional<QString> href;

    static SarnLearnRichText fromReply(const sarn::DesktopReplyObject &object);
    bool operator==(const SarnLearnRichText &) const = default;
};

struct SarnLearnBlock;

// One nested block, shared by the copies of the block that holds it and never changed.
class SarnLearnBlockBox
{
public:
    explicit SarnLearnBlockBox(SarnLearnBlock block);
    const SarnLearnBlock &value() const { return *m_value; }
    bool operator==(const SarnLearnBlockBox &other) const;

private:
    std::shared_ptr<const SarnLearnBlock> m_value;
};

struct SarnLearnBlock
{
    // Blocks nest through body and media; an article nesting deeper than this is refused as a
    // whole, so a hostile reply cannot drive the decoder or the views into unbounded recursion.
    static constexpr int maximumDepth = 16;

    QUuid id;
    QString type;
    std::optional<QList<SarnLearnRichText>> children;
    std::optional<qint64> level;
    std::optional<QString> text;
    std::optional<QString> style;
    std::optional<QList<QList<SarnLearnRichText>>> items;
    std::optional<QString> src;
    std::optional<QString> poster;
    std::optional<QString> alt;
    std::optional<QString> caption;
    std::optional<QString> aspectRatio;
    std::optional<QString> language;
    std::optional<QString> code;
    std::optional<QString> title;
    std::optional<QString> tone;
    std::optional<QString> author;
    std::optional<QString> number;
    std::optional<QList<SarnLearnBlock>> body;
    std::optional<SarnLearnBlockBox> media;
    std::optional<QString> value;
    std::optional<QString> label;
    std::optional<QString> href;
    std::optional<QString> detail;
    std::optional<QString> description;
    std::optional<QString> htmlUrl;
    std::optional<QString> thumbnailUrl;
    std::optional<bool> interactiveOnMac;

    static SarnLearnBlock fromReply(const sarn::DesktopReplyObject &object);
    // Every field, the nested blocks by value; defaulted where the type is whole.
    bool operator==(const SarnLearnBlock &) const;
};

namespace sarn {

// The runs' texts joined in order with nothing between them; empty for none.
QString learnPlainText(const std::optional<QList<SarnLearnRichText>> &runs);

} // namespace sarn
