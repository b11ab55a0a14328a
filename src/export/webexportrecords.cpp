/*
 * Turns web export options into the texts that the page and the file system need, and the page's
 * message back into an event. The raw-value functions hold the one spelling of each option, which
 * webExportOptions sends and the reading functions accept. A proposed file name is a cleaned title
 * with suffix and extension, and normalizedWebExportURL enforces the same extension on a chosen
 * location. The functions keep no state of their own beyond constants built on first use.
 */
#include "webexportrecords.h"

#include <document/filenametext.h>

#include <QJsonValue>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

const QList<SarnWebExportFormat> &allWebExportFormats()
{
    static const QList<SarnWebExportFormat> formats{SarnWebExportFormat::Html,
                                                    SarnWebExportFormat::React};
    return formats;
}

QString webExportFormatRawValue(SarnWebExportFormat format)
{
    switch (format) {
    case SarnWebExportFormat::Html:
        return u"html"_s;
    case SarnWebExportFormat::React:
        return u"react"_s;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new format is not handled.
    return u"html"_s;
}

std::optional<SarnWebExportFormat> webExportFormatFromRawValue(const QString &text)
{
    // Compares with the written form instead of repeating the texts, so reading and writing cannot
    // drift apart. A new format must join allWebExportFormats to be found.
    for (const SarnWebExportFormat format : allWebExportFormats()) {
        if (webExportFormatRawValue(format) == text)
            return format;
    }
    return std::nullopt;
}

QString webExportFormatTitle(SarnWebExportFormat format)
{
    return format == SarnWebExportFormat::React ? u"React"_s : u"HTML"_s;
}

QString webExportFormatFileExtension(SarnWebExportFormat format)
{
    return format == SarnWebExportFormat::React ? u"jsx"_s : u"html"_s;
}

QString webExportFormatContentType(SarnWebExportFormat format)
{
    if (format == SarnWebExportFormat::Html)
        return u"text/html"_s;
    // MatchExtension goes by the name alone, so no such file has to exist. An unknown extension
    // gives the database's default type for arbitrary bytes, which isDefault catches.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(u"component.jsx"_s, QMimeDatabase::MatchExtension);
    // The shared MIME database of many systems has no entry for ".jsx"; the file is text.
    return type.isValid() && !type.isDefault() ? type.name() : u"text/plain"_s;
}

QString webExportFileName(SarnWebExportFormat format, const QString &title)
{
    // The suffix joins after the title is sanitized, so the fallback title gives "Untitled.html"
    // or "Untitled-React.jsx".
    const QString suffix = format == SarnWebExportFormat::React ? u"-React"_s : QString();
    return sanitizedWebExportBaseName(title) + suffix + u'.' + webExportFormatFileExtension(format);
}

QString sanitizedWebExportBaseName(const QString &title)
{
    static const QString forbidden = u"<>:\"/\\|?*"_s;
    QString spaced;
    spaced.reserve(title.size());
    // Goes by whole code points: a format character above U+FFFF is two surrogates in UTF-16, and
    // neither half alone has the category tested here.
    for (const char32_t codePoint : title.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        // The range test must come before the cast to 16 bits, which would cut U+1003A down to
        // 0x3A and take it for a colon.
        const bool isForbidden =
            category == QChar::Other_Control || category == QChar::Other_Format ||
            (codePoint < 0x80 && forbidden.contains(QChar(char16_t(codePoint))));
        if (isForbidden)
            spaced.append(u' ');
        else
            spaced.append(QString::fromUcs4(&codePoint, 1));
    }
    // Unicode-aware, so no-break and other separator spaces collapse too.
    static const QRegularExpression whitespaceRun(u"\\s+"_s,
                                                  QRegularExpression::UseUnicodePropertiesOption);
    // Trimmed last, so a blank uncovered by removing leading marks goes too. "Plan: A/B" first
    // becomes "Plan  A B" with two spaces, then "Plan A B".
    const QString collapsed =
        withoutLeadingNameMarks(spaced.replace(whitespaceRun, u" "_s)).trimmed();
    return collapsed.isEmpty() ? u"Untitled"_s : collapsed;
}

QUrl normalizedWebExportURL(const QUrl &url, SarnWebExportFormat format)
{
    const QString extension = webExportFormatFileExtension(format);
    // Works on decoded text, and setPath below expects decoded text by default, so a percent sign
    // in a name is encoded again rather than read as an escape.
    QString path = url.path(QUrl::FullyDecoded);
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    // Sought in the whole path, so it may lie in a folder name. In "/v1.2/page" the name starts at
    // 6 and the dot is at 3, which counts as no extension, and the result is "/v1.2/page.html".
    const qsizetype dot = path.lastIndexOf(u'.');
    // A leading dot starts a hidden name, not an extension.
    const bool hasExtension = dot > nameStart && dot + 1 < path.size();
    if (hasExtension) {
        if (path.sliced(dot + 1).toLower() == extension)
            return url;
        // Only the last ending is replaced: for Html, "tool.tar.gz" becomes "tool.tar.html".
        path.truncate(dot);
    }
    QUrl normalized = url;
    normalized.setPath(path + u'.' + extension);
    return normalized;
}

QString webExportModeRawValue(SarnWebExportMode mode)
{
    return mode == SarnWebExportMode::Advanced ? u"advanced"_s : u"basic"_s;
}

std::optional<SarnWebExportMode> webExportModeFromRawValue(const QString &text)
{
    if (text == u"basic")
        return SarnWebExportMode::Basic;
    if (text == u"advanced")
        return SarnWebExportMode::Advanced;
    // Unknown text stays absent instead of becoming basic, so the caller decides on a fallback.
    return std::nullopt;
}

QString webExportLayoutRawValue(SarnWebExportLayout layout)
{
    return layout == SarnWebExportLayout::Locked ? u"locked"_s : u"free"_s;
}

std::optional<SarnWebExportLayout> webExportLayoutFromRawValue(const QString &text)
{
    if (text == u"free")
        return SarnWebExportLayout::Free;
    if (text == u"locked")
        return SarnWebExportLayout::Locked;
    return std::nullopt;
}

} // namespace sarn

SarnWebExportDraft::SarnWebExportDraft(SarnWebExportFormat draftFormat, SarnWebExportMode draftMode,
                                       SarnWebExportLayout draftLayout)
    : format(draftFormat)
    , mode(draftMode)
    , layout(draftLayout)
{}

SarnWebExportDraft::SarnWebExportDraft(SarnWebExportFormat draftFormat, bool locksRatio)
    : format(draftFormat)
    , layout(locksRatio ? SarnWebExportLayout::Locked : SarnWebExportLayout::Free)
{}

void SarnWebExportDraft::setIsAdvancedMode(bool value)
{
    mode = value ? SarnWebExportMode::Advanced : SarnWebExportMode::Basic;
}

void SarnWebExportDraft::setLocksRatio(bool value)
{
    layout = value ? SarnWebExportLayout::Locked : SarnWebExportLayout::Free;
}

SarnWebExportEvent SarnWebExportEvent::fromMessage(const QJsonObject &body)
{
    // A missing key yields an undefined value, which is no string either, so it takes the same
    // path as a number or null.
    const auto text = [&body](const QString &key) {
        const QJsonValue value = body.value(key);
        return value.isString() ? value.toString() : QString();
    };
    SarnWebExportEvent event;
    // Malformed or empty text parses to the null id. It is replaced because two null ids compare
    // equal, and such an answer could then match an export whose id is null.
    const QUuid id = QUuid::fromString(text(u"requestID"_s));
    event.id = id.isNull() ? QUuid::createUuid() : id;
    event.content = text(u"content"_s);
    event.fileName = text(u"fileName"_s);
    event.mime = text(u"mime"_s);
    if (const QString error = text(u"error"_s); !error.isEmpty())
        event.errorMessage = error;
    return event;
}

namespace sarn {

QJsonObject webExportOptions(const SarnWebExportDraft &draft)
{
    return {{u"format"_s, webExportFormatRawValue(draft.format)},
            {u"mode"_s, webExportModeRawValue(draft.mode)},
            {u"layout"_s, webExportLayoutRawValue(draft.layout)}};
}

qint64 webExportEstimatedSize(qint64 documentBytes, const SarnWebExportDraft &draft)
{
    // For 100,000 bytes as advanced React: 100,000 + 24,000 + 1,200 + 12,500 = 137,700. The
    // minimum of 8,000 applies while the document is below 64,000 bytes.
    const qint64 n = std::max<qint64>(documentBytes, 0);
    qint64 size = n + 24000;
    if (draft.format == SarnWebExportFormat::React)
        size += 1200;
    if (draft.mode == SarnWebExportMode::Advanced)
        size += std::max<qint64>(8000, n / 8);
    return size;
}

QString webExportSizeText(qint64 bytes)
{
    const qint64 value = std::max<qint64>(bytes, 0);
    // Kilobytes are whole; megabytes carry one decimal, as long as the kilobytes would not
    // round up to a thousand.
    const qint64 kilobytes = (value + 500) / 1000;
    // Decided on the rounded value: 999,499 bytes give "999 KB", while 999,500 round to 1000 and
    // go on to become "1.0 MB".
    if (kilobytes < 1000)
        return QString::number(kilobytes) + u" KB"_s;
    // Adding half a unit before the integer division rounds to the nearest tenth without floating
    // point: 1,149,999 bytes give 11, "1.1 MB", and 1,150,000 give 12, "1.2 MB".
    const qint64 tenthsOfMegabytes = (value + 50000) / 100000;
    return QString::number(tenthsOfMegabytes / 10) + u'.' +
           QString::number(tenthsOfMegabytes % 10) + u" MB"_s;
}

} // namespace sarn
