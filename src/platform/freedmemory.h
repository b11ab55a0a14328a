// The heap's freed pages handed back to the system. The C library keeps what a burst of work
// freed (a document's read and payload, the window's first QML, a page's start) in its arenas,
// where it still counts as the process's memory until the process needs that much again; a trim
// returns the free pages of every arena. It runs on a worker, as walking the arenas of a large
// heap takes a while.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class SarnFreedMemory : public QObject
{
    Q_OBJECT

public:
    // The process's one, made on first use on the GUI thread.
    static SarnFreedMemory &shared();

    explicit SarnFreedMemory(QObject *parent = nullptr);

    // Trims once the delay has passed since the last call: the work that asks for it frees more
    // in its last steps, and a trim amid that work would only be repeated.
    void releaseAfter(std::chrono::milliseconds delay);
    // Trims now, on the calling thread; true when pages went back to the system.
    static bool releaseNow();

private:
    QTimer m_timer;
};
