// Each goal a benchmark measures, beside its figure and its floor, said "met" or "not met" as the
// run ends: one line a goal ("verdict: met | goal | figure | floor"), then the last line, which
// names the goals that fell short, and the exit code, 2 when one did (1 stays a failure: a
// qFatal, a crash). bench/run-all reads these lines.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace sarn::bench {

// The code a run ends with when it ran through and a goal was not met.
constexpr int goalNotMetExitCode = 2;

class Verdicts
{
public:
    // goal: what is asked ("the 30 MB HTML export <= 3000 ms"); figure and floor: what was
    // measured, each with its unit ("no floor" for a goal given in absolute terms).
    void add(const QString &goal, const QString &figure, const QString &floor, bool met)
    {
        m_entries.push_back({goal, figure, floor, met});
        std::printf("verdict: %s | %s | %s | %s\n", met ? "met" : "not met", qPrintable(goal),
                    qPrintable(figure), qPrintable(floor));
        std::fflush(stdout);
    }

    // A figure against an upper bound: met when it is at most the bound.
    void atMost(const QString &goal, double figure, double bound, const QString &figureText,
                const QString &floorText)
    {
        add(goal, figureText, floorText, figure <= bound);
    }

    // The goals again, then the last line; the exit code for main to return.
    int finish() const
    {
        QStringList shortOf;
        for (const Entry &entry : m_entries)
            if (!entry.met)
                shortOf.append(entry.goal + QStringLiteral(": ") + entry.figure +
                               QStringLiteral(" against ") + entry.floor);
        QFile load(QStringLiteral("/proc/loadavg"));
        const QString loadText =
            load.open(QIODevice::ReadOnly)
                ? QString::fromLatin1(load.readAll()).section(QLatin1Char(' '), 0, 2)
                : QStringLiteral("unknown");
        if (m_entries.empty())
            std::printf("result: no goal | figures only | load %s\n", qPrintable(loadText));
        else if (m_entries.size() == 1)
            std::printf("result: %s | %s | %s | %s | load %s\n",
                        m_entries.front().met ? "met" : "not met",
                        qPrintable(m_entries.front().goal), qPrintable(m_entries.front().figure),
                        qPrintable(m_entries.front().floor), qPrintable(loadText));
        else
            std::printf("result: %s | %lld of %lld goals met%s%s | load %s\n",
                        shortOf.isEmpty() ? "met" : "not met",
                        static_cast<long long>(qsizetype(m_entries.size()) - shortOf.size()),
                        static_cast<long long>(m_entries.size()),
                        shortOf.isEmpty() ? "" : "; short: ",
                        qPrintable(shortOf.join(QStringLiteral("; "))), qPrintable(loadText));
        std::fflush(stdout);
        return shortOf.isEmpty() ? 0 : goalNotMetExitCode;
    }

private:
    struct Entry
    {
        QString goal;
        QString figure;
        QString floor;
        bool met = false;
    };
    std::vector<Entry> m_entries;
};

// A number as a figure's text: fixed to the given decimals, with its unit.
inline QString figureText(double value, const char *unit, int decimals = 1)
{
    return QString::number(value, 'f', decimals) + QLatin1String(unit);
}

} // namespace sarn::bench
