/*
 * Turns decoded learn records into the variant maps the QML draws. learnPostView starts from
 * learnSummaryView and adds the blocks; learnBlockViews calls learnBlockView for the entries of a
 * list, and a step calls both again one depth further down. Absent optional texts become empty
 * strings, so the keys of a kind are there whatever the reply left out. Addresses go through
 * galleryWebAddress first, and a refused one shows as an empty string.
 */
#include "learnblockview.h"

#include <home/gallery/galleryrecords.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QDate>
#include <QLocale>
#include <QSet>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// An absent and a refused address both come out as an empty string, which the views can test
// without knowing why.
QString webAddressText(const std::optional<QString> &text)
{
    const std::optional<QUrl> url = sarn::galleryWebAddress(text);
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

// Matched exactly, case included. A kind handled in learnBlockView but left out here still comes
// out with an empty kind, so a new kind needs both places.
const QSet<QString> &drawnKinds()
{
    static const QSet<QString> kinds{u"paragraph"_s, u"heading"_s,   u"list"_s,     u"image"_s,
                                     u"video"_s,     u"code"_s,      u"callout"_s,  u"quote"_s,
                                     u"step"_s,      u"copyField"_s, u"download"_s, u"linkCard"_s,
                                     u"divider"_s,   u"sarnEmbed"_s};
    return kinds;
}

// hasLabel keeps an absent label apart from an empty one, since both give the same label text.
QVariantMap coverView(const SarnLearnCover &cover)
{
    const auto text = [](const std::optional<QUrl> &url) {
        return url ? url->toString(QUrl::FullyEncoded) : QString();
    };
    return {{u"kind"_s, cover.kind},
            {u"label"_s, cover.label.value_or(QString())},
            {u"hasLabel"_s, cover.label.has_value()},
            {u"alt"_s, cover.alt},
            {u"previewImage"_s, text(cover.previewImageURL())},
            {u"html"_s, text(cover.htmlURL())},
            {u"video"_s, text(cover.videoURL())}};
}

} // namespace

namespace sarn {

std::optional<QUrl> learnLinkTarget(const std::optional<QString> &href, const QUrl &articlesAddress)
{
    if (href && !href->isEmpty())
        return galleryWebAddress(href);
    if (articlesAddress.isEmpty())
        return std::nullopt;
    return galleryWebAddress(articlesAddress.toString(QUrl::FullyEncoded));
}

QVariantMap learnBlockView(const SarnLearnBlock &block, const QUrl &articlesAddress, int depth)
{
    // The id is made anew at each decoding, so it tells blocks apart within one decoded article
    // but does not survive a fresh fetch.
    QVariantMap view{{u"id"_s, block.id.toString(QUuid::WithoutBraces)}};
    // The top level is depth 0 and the test is "greater than", so depths 0 to 8 are drawn and a
    // block at depth 9 gets an empty kind. This stops the recursion well before the decoder's own
    // limit of 16.
    if (!drawnKinds().contains(block.type) || depth > learnRenderDepthLimit) {
        view.insert(u"kind"_s, QString());
        return view;
    }
    const QString &type = block.type;
    // A download is drawn as a link card. The type stays as it came, so the link card branch below
    // must test kind to catch both.
    const QString kind = type == "download"_L1 ? u"linkCard"_s : type;
    view.insert(u"kind"_s, kind);
    // Kept apart from the chain below because a callout and a quote take their text here and then
    // their title or author there.
    if (type == "paragraph"_L1 || type == "callout"_L1 || type == "quote"_L1)
        view.insert(u"text"_s, learnPlainText(block.children));
    if (type == "heading"_L1) {
        view.insert(u"text"_s, block.text.value_or(QString()));
        // An absent level compares unequal to 3, so such a heading is drawn large.
        view.insert(u"isSmall"_s, block.level == 3);
    } else if (type == "list"_L1) {
        QStringList rows;
        // An absent or unknown style gives a dashed list. With "number" the row at index 0 starts
        // with "1." and the next with "2.".
        const bool numbered = block.style == u"number"_s;
        for (qsizetype index = 0; block.items && index < block.items->size(); ++index) {
            const QString marker = numbered ? QString::number(index + 1) + u'.' : u"-"_s;
            rows.append(marker + u' ' + learnPlainText(block.items->at(index)));
        }
        view.insert(u"rows"_s, rows);
    } else if (type == "image"_L1) {
        view.insert(u"src"_s, webAddressText(block.src));
        view.insert(u"alt"_s, block.alt.value_or(QString()));
    } else if (type == "video"_L1) {
        // Only a still picture is fetched: without a usable poster the video itself would be
        // downloaded whole just to fail as a picture.
        view.insert(u"src"_s, webAddressText(block.poster));
        view.insert(u"alt"_s, block.alt.value_or(QString()));
        view.insert(u"badge"_s, u"Video"_s);
    } else if (type == "code"_L1) {
        view.insert(u"code"_s, block.code.value_or(QString()));
    } else if (type == "callout"_L1) {
        view.insert(u"title"_s, block.title.value_or(QString()));
    } else if (type == "quote"_L1) {
        view.insert(u"author"_s, block.author.value_or(QString()));
    } else if (type == "step"_L1) {
        view.insert(u"number"_s, block.number.value_or(QString()));
        view.insert(u"title"_s, block.title.value_or(QString()));
        // Body blocks come first and the media block last, both one depth below the step, so
        // nesting through either counts towards the same limit.
        QVariantList body;
        if (block.body)
            body = learnBlockViews(*block.body, articlesAddress, depth + 1);
        if (block.media)
            body.append(learnBlockView(block.media->value(), articlesAddress, depth + 1));
        view.insert(u"body"_s, body);
    } else if (type == "copyField"_L1) {
        view.insert(u"value"_s, block.value.value_or(QString()));
    } else if (kind == "linkCard"_L1) {
        // value_or looks at presence alone: a label that is present but empty is kept, and "Open"
        // appears when label and title are both absent.
        view.insert(u"title"_s, block.label.value_or(block.title.value_or(u"Open"_s)));
        view.insert(u"detail"_s, block.detail.value_or(block.description.value_or(QString())));
        const std::optional<QUrl> target = learnLinkTarget(block.href, articlesAddress);
        view.insert(u"href"_s, target ? target->toString(QUrl::FullyEncoded) : QString());
    } else if (type == "sarnEmbed"_L1) {
        view.insert(u"htmlUrl"_s, webAddressText(block.htmlUrl));
        view.insert(u"src"_s, webAddressText(block.thumbnailUrl));
        view.insert(u"alt"_s, block.alt.value_or(QString()));
        view.insert(u"badge"_s, u"Interactive"_s);
    }
    return view;
}

QVariantList learnBlockViews(const QList<SarnLearnBlock> &blocks, const QUrl &articlesAddress,
                             int depth)
{
    QVariantList views;
    views.reserve(blocks.size());
    for (const SarnLearnBlock &block : blocks) {
        // Not const, so that the map can be moved into the list rather than copied.
        QVariantMap view = learnBlockView(block, articlesAddress, depth);
        // A kind not drawn takes no place at all.
        if (!view.value(u"kind"_s).toString().isEmpty())
            views.append(std::move(view));
    }
    return views;
}

QVariantMap learnSummaryView(const SarnLearnPostSummary &summary)
{
    return {{u"id"_s, summary.id},
            {u"slug"_s, summary.slug},
            {u"title"_s, summary.title},
            {u"description"_s, summary.description},
            {u"category"_s, summary.displayCategory()},
            {u"date"_s, formattedLearnDate(summary.date)},
            {u"author"_s, summary.author},
            {u"readingTime"_s, summary.readingTime},
            {u"variant"_s, summary.learnCardVariant},
            {u"cover"_s, coverView(summary.cover)}};
}

QVariantMap learnPostView(const SarnLearnPost &post, const QUrl &articlesAddress)
{
    // An article's view has all the keys of a summary's view, so a page can draw its heading from
    // either while the blocks are on their way.
    QVariantMap view = learnSummaryView(post.summary);
    view.insert(u"blocks"_s, learnBlockViews(post.blocks, articlesAddress));
    return view;
}

QString formattedLearnDate(const QString &text)
{
    // A text that fits the pattern but names no real day, such as "2023-02-30", is invalid too and
    // is returned as it came.
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return text;
    // QLocale names look like "de_DE", a form ICU reads as language and country.
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    if (!format)
        return date.toString(Qt::ISODate);
    // The formatter takes ownership of the zone. It must match the UTC midnight computed below: in
    // a zone west of UTC, midnight of 1 March would be shown as the last day of February.
    format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    // ICU counts a date in milliseconds since 1970 as a double, so 1970-01-02 is 86400000.
    const UDate when = double(date.startOfDay(Qt::UTC).toMSecsSinceEpoch());
    icu::UnicodeString shown;
    format->format(when, shown);
    // Both string types hold UTF-16, so the units are copied as they are. The length is passed
    // because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(shown.getBuffer()), shown.length());
}

} // namespace sarn
