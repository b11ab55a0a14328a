// How much memory the page's process holds. While the page holds a document its resident memory
// is looked at four times a second; a page past the cap has its process ended, as one that
// stopped responding has. The script heap has a cap of its own (webengineenvironment.cpp), but
// typed arrays, pictures and canvases live outside it, so only the whole process tells what a
// tool takes: a tool of 26 arrays of 100 MB took 2.75 GB with the heap cap alone, and would go on
// to take the computer's memory.
//
// The cap is the lesser of 2 GiB and half of this computer's memory: far beyond what a graphic
// tool needs, and well short of what the rest of the desktop needs. It is the one cap of every
// page we show (runtime/engine/pagewatchrules.h), the service's contained pages' too.
#pragma once

#include "scriptrunner.h"

#include <runtime/editorclock.h>
#include <runtime/engine/pagewatchrules.h>

#include <QObject>

#include <chrono>
#include <optional>

class PageMemoryWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds lookInterval{250};
    static constexpr qint64 largestCap = sarn::kLargestPageMemoryCap;

    // The lesser of largestCap and half of the computer's memory.
    static qint64 defaultCap();
    // The cap watches hold pages to: the default, unless a test set another.
    static qint64 cap();
    // For tests only (none: the default again); a watch already running holds its page to the
    // new cap from its next look.
    static void setCapForTests(std::optional<qint64> cap);

    // Looks are cancelled when the context goes away.
    PageMemoryWatch(ScriptRunner &runner, EditorClock &clock, QObject *context,
                    QObject *parent = nullptr);

    // Watches the current page from now on; a watch already running goes on.
    void watch();
    // Ends the watch: a look already due counts for nothing.
    void end();
    bool isWatching() const { return m_isWatching; }

Q_SIGNALS:
    // Once for each watch that finds its page past the cap, with the memory it found; the watch
    // ends with it.
    void exceeded(qint64 residentBytes);

private:
    void scheduleLook();

    ScriptRunner &m_runner;
    EditorClock &m_clock;
    QObject *m_context;
    bool m_isWatching = false;
    // Moves on with every watch and every end: a look due for another is void.
    quint64 m_round = 0;
};
