/*
 * Decodes reply objects into value types: text runs, and blocks that can hold further blocks
 * through their body and media. That makes decoding recursive, so a per-thread counter limits the
 * nesting. Ids are generated here, not read from the reply, so decoding the same reply twice gives
 * different ids.
 */
#include "learnblocks.h"

#include <service/desktopreplyobject.h>

namespace {

// How deep the block being read sits; the reader is synchronous, one reply per thread at a time.
thread_local int learnBlockDepth = 0;

// Holds one level for its lifetime, so the counter drops back both on a normal return and when an
// exception unwinds the reader.
class LearnDepthGuard
{
public:
    explicit LearnDepthGuard(const sarn::DesktopReplyObject &object)
    {
        if (++learnBlockDepth > SarnLearnBlock::maximumDepth) {
            // A constructor that throws gets no destructor call, so the level is given back here.
            // Otherwise each refusal would leave the thread's counter one too high and later
            // blocks would be refused too early.
            --learnBlockDepth;
            throw SarnDesktopDecodingError(SarnDesktopDecodingError::Kind::WrongType,
                                           object.path());
        }
    }
    ~LearnDepthGuard() { --learnBlockDepth; }
    LearnDepthGuard(const LearnDepthGuard &) = delete;
    LearnDepthGuard &operator=(const LearnDepthGuard &) = delete;
};

} // namespace

SarnLearnRichText SarnLearnRichText::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnLearnRichText run;
    run.id = QUuid::createUuid();
    run.text = object.text(u"text");
    run.marks = object.optionalTextList(u"marks");
    run.href = object.optionalText(u"href");
    return run;
}

SarnLearnBlockBox::SarnLearnBlockBox(SarnLearnBlock block)
    : m_value(std::make_shared<const SarnLearnBlock>(std::move(block)))
{}

bool SarnLearnBlockBox::operator==(const SarnLearnBlockBox &other) const
{
    // Compares the blocks, not the pointers, so two separate boxes can be equal.
    return *m_value == *other.m_value;
}

SarnLearnBlock SarnLearnBlock::fromReply(const sarn::DesktopReplyObject &object)
{
    // Must stay ahead of the field reads: it has to be alive while body and media are decoded.
    // Siblings reuse the same level; only nesting adds up.
    const LearnDepthGuard depth(object);
    SarnLearnBlock block;
    block.id = QUuid::createUuid();
    block.type = object.text(u"type");
    block.children = object.optionalList<SarnLearnRichText>(u"children");
    block.level = object.optionalInteger(u"level");
    block.text = object.optionalText(u"text");
    block.style = object.optionalText(u"style");
    block.items = object.optionalNestedList<SarnLearnRichText>(u"items");
    block.src = object.optionalText(u"src");
    block.poster = object.optionalText(u"poster");
    block.alt = object.optionalText(u"alt");
    block.caption = object.optionalText(u"caption");
    block.aspectRatio = object.optionalText(u"aspectRatio");
    block.language = object.optionalText(u"language");
    block.code = object.optionalText(u"code");
    block.title = object.optionalText(u"title");
    block.tone = object.optionalText(u"tone");
    block.author = object.optionalText(u"author");
    block.number = object.optionalText(u"number");
    block.body = object.optionalList<SarnLearnBlock>(u"body");
    // The record arrives as a bare block and is boxed here; without one, media stays unset.
    if (auto media = object.optionalRecord<SarnLearnBlock>(u"media"))
        block.media.emplace(std::move(*media));
    block.value = object.optionalText(u"value");
    block.label = object.optionalText(u"label");
    block.href = object.optionalText(u"href");
    block.detail = object.optionalText(u"detail");
    block.description = object.optionalText(u"description");
    block.htmlUrl = object.optionalText(u"htmlUrl");
    block.thumbnailUrl = object.optionalText(u"thumbnailUrl");
    block.interactiveOnMac = object.optionalFlag(u"interactiveOnMac");
    return block;
}

// Memberwise, so the generated id counts: a copy equals its source, a second decoding of the same
// reply does not.
bool SarnLearnBlock::operator==(const SarnLearnBlock &) const = default;

namespace sarn {

QString learnPlainText(const std::optional<QList<SarnLearnRichText>> &runs)
{
    QString text;
    if (runs) {
        // Runs are joined without a separator, and marks and links are dropped: "Hello " and
        // "world" give "Hello world". No list and an empty list both give an empty string.
        for (const SarnLearnRichText &run : *runs)
            text += run.text;
    }
    return text;
}

} // namespace sarn
