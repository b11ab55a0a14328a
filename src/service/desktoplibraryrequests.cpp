#include "desktoplibraryrequests.h"

#include <document/jsontext.h>

#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

void appendJsonString(QByteArray &out, QByteArrayView utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.append('"');
    qsizetype runStart = 0;
    for (qsizetype index = 0; index < utf8.size(); ++index) {
        const auto byte = static_cast<unsigned char>(utf8[index]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(utf8.sliced(runStart, index - runStart));
        runStart = index + 1;
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            out.append("\\u00");
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0xf]);
        }
    }
    out.append(utf8.sliced(runStart));
    out.append('"');
}

} // namespace sarn

namespace {

QByteArray libraryBody(const QJsonObject &object)
{
    // Only finite numbers reach here, so the text is always made.
    return sarn::compactJsonText(object).value_or(QString()).toUtf8();
}

bool isWritable(const std::optional<double> &number)
{
    return !number || std::isfinite(*number);
}

} // namespace

std::optional<QByteArray> SarnDesktopSaveMySarnRequest::body() const
{
    if (!isWritable(aspectRatio))
        return std::nullopt;
    QByteArray out;
    out.reserve(sarnTextUTF8.size() + sarnTextUTF8.size() / 16 +
                coverImageBase64.value_or(QByteArray()).size() +
                coverVideoBase64.value_or(QByteArray()).size() + title.size() * 3 + 256);
    const auto member = [&out](const char *key, QByteArrayView value) {
        if (out.size() > 1)
            out.append(',');
        sarn::appendJsonString(out, key);
        out.append(':');
        sarn::appendJsonString(out, value);
    };
    out.append('{');
    member("title", title.toUtf8());
    member("sarnText", sarnTextUTF8);
    if (coverImageBase64)
        member("coverImageBase64", *coverImageBase64);
    if (coverImageContentType)
        member("coverImageContentType", coverImageContentType->toUtf8());
    if (coverVideoBase64)
        member("coverVideoBase64", *coverVideoBase64);
    if (coverVideoContentType)
        member("coverVideoContentType", coverVideoContentType->toUtf8());
    if (aspectRatio) {
        // The number as JSON writes it: the shortest text that reads back the same.
        const QString number = sarn::compactJsonText(QJsonObject{{u"n"_s, *aspectRatio}})->mid(5);
        out.append(",\"aspectRatio\":");
        out.append(number.chopped(1).toUtf8());
    }
    out.append('}');
    return out;
}

QByteArray SarnDesktopLibraryUploadRequest::body() const
{
    return libraryBody(
        {{u"pathname"_s, pathname}, {u"contentType"_s, contentType}, {u"size"_s, size}});
}

std::optional<QByteArray> SarnDesktopLibraryCommitRequest::body() const
{
    if (!isWritable(aspectRatio))
        return std::nullopt;
    QJsonObject object{
        {u"title"_s, title}, {u"sarnBlobPath"_s, sarnBlobPath}, {u"sizeBytes"_s, sizeBytes}};
    if (coverImagePath)
        object.insert(u"coverImagePath"_s, *coverImagePath);
    if (coverVideoPath)
        object.insert(u"coverVideoPath"_s, *coverVideoPath);
    if (aspectRatio)
        object.insert(u"aspectRatio"_s, *aspectRatio);
    return libraryBody(object);
}

QByteArray SarnDesktopRenameMySarnRequest::body() const
{
    return libraryBody({{u"title"_s, title}});
}
