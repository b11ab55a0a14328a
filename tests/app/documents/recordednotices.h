// Every message an error notice shows, in order, for tests that check what the user was told.
#pragma once

#include <app/window/errornotice.h>

#include <QStringList>

namespace sarn::test {

inline void recordNotices(SarnErrorNotice &notice, QStringList &into)
{
    QObject::connect(&notice, &SarnErrorNotice::presented,
                     [&into](const QString &message) { into.append(message); });
}

} // namespace sarn::test
