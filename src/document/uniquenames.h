// Names made unique in a list by a numbered suffix ("a", "a_2", "a_3" …). A list of thousands of
// repeats of one name must not probe "_2", "_3" … from the start for every repeat: each base
// remembers where its search stopped, so making a whole list unique costs linear time.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

class SarnUniqueNames
{
public:
    explicit SarnUniqueNames(QChar separator)
        : m_separator(separator)
    {}

    bool contains(const QString &name) const { return m_taken.contains(name); }
    void insert(const QString &name) { m_taken.insert(name); }

    // The first of base + separator + 2, 3 … that is not taken and not reserved, now taken.
    // Names are never given back and what is reserved never changes, so a suffix refused once
    // stays refused: the next search for the same base starts after the last one found.
    QString takeSuffixed(const QString &base,
                         const std::function<bool(const QString &)> &isReserved = {});

    // The base itself when it is free, else the first free suffixed form; taken either way.
    QString take(const QString &base);

private:
    QChar m_separator;
    QSet<QString> m_taken;
    QHash<QString, qint64> m_nextSuffix;
};
