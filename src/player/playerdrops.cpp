#include "playerdrops.h"

#include "toolpackage.h"

#include <QDir>

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

QString trimmedOfControls(const QString &text)
{
    QString value = text.trimmed();
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && isControl(value.at(start)))
        ++start;
    while (end > start && isControl(value.at(end - 1)))
        --end;
    return value.mid(start, end - start);
}

bool namesPackage(const QUrl &url)
{
    return url.isLocalFile() && sarn::hasToolPackageExtension(url.toLocalFile());
}

} // namespace

namespace sarn {

std::optional<QUrl> droppedTextURL(const QString &text)
{
    const QString trimmed = trimmedOfControls(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        return url;
    return QUrl::fromLocalFile(QDir::cleanPath(trimmed));
}

std::optional<QUrl> droppedPackageURL(const QList<QUrl> &urls, const QString &text)
{
    for (const QUrl &url : urls)
        if (namesPackage(url))
            return url;
    if (urls.isEmpty())
        if (const auto url = droppedTextURL(text); url && namesPackage(*url))
            return url;
    return std::nullopt;
}

} // namespace sarn

QUrl PlayerDrops::packageURL(const QList<QUrl> &urls, const QString &text) const
{
    return sarn::droppedPackageURL(urls, text).value_or(QUrl());
}
