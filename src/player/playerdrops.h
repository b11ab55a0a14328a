// What a drop on the player's window hands over: the first package folder among its URLs, else
// its text read as a file URL or a path. Anything that names no ".sarntool" is refused while the
// drag still hovers, so a drop that would do nothing is never taken.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sarn {

// Text as a dropped item: trimmed of blanks and control characters at both ends; a file URL
// when it reads as one, else a path; absent when nothing is left.
std::optional<QUrl> droppedTextURL(const QString &text);
// The package a drop names: the first URL whose path has the package extension, else the text's.
std::optional<QUrl> droppedPackageURL(const QList<QUrl> &urls, const QString &text);

} // namespace sarn

class PlayerDrops : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The package the drag's URLs or text name; an empty URL for none.
    Q_INVOKABLE QUrl packageURL(const QList<QUrl> &urls, const QString &text) const;
};
