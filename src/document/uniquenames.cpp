/*
 * Hands out names not yet taken, adding a numbered suffix on repeats: with the separator "_",
 * taking "a" three times gives "a", "a_2" and "a_3".
 */
#include "uniquenames.h"

QString SarnUniqueNames::takeSuffixed(const QString &base,
                                      const std::function<bool(const QString &)> &isReserved)
{
    // A new base starts at 0 and is raised to 2, the first suffix.
    qint64 &next = m_nextSuffix[base];
    if (next < 2)
        next = 2;
    QString candidate;
    for (;; ++next) {
        candidate = base + m_separator + QString::number(next);
        if (!m_taken.contains(candidate) && !(isReserved && isReserved(candidate)))
            break;
    }
    ++next;
    m_taken.insert(candidate);
    return candidate;
}

QString SarnUniqueNames::take(const QString &base)
{
    if (!m_taken.contains(base)) {
        m_taken.insert(base);
        return base;
    }
    return takeSuffixed(base);
}
