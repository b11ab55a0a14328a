#include "freedmemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

SarnFreedMemory &SarnFreedMemory::shared()
{
    static QPointer<SarnFreedMemory> instance;
    if (!instance)
        instance = new SarnFreedMemory(QCoreApplication::instance());
    return *instance;
}

SarnFreedMemory::SarnFreedMemory(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [] { QThreadPool::globalInstance()->start([] { releaseNow(); }); });
}

void SarnFreedMemory::releaseAfter(std::chrono::milliseconds delay)
{
    m_timer.start(delay);
}

bool SarnFreedMemory::releaseNow()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}
