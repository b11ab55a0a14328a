// The progress of a save to the cloud library or of a public link being made, as the top bar's
// save pill shows it: the phase with its text, its tint and whether work is under way, and the
// status dot's look at either end of its pulse. The cloud flows step the phase and hold the busy
// flag; "Saved" clears itself after 0.85 s and "Link Copied" after 1.15 s.
#pragma once

#include <runtime/editorclock.h>

#include <QColor>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

enum class AccountSaveProgressPhase {
    CapturingPreview,
    PreviewDone,
    Uploading,
    SavingToMySarns,
    CreatingLink,
    Saved,
    LinkCopied,
};

// The status dot: a halo under a core, both in the phase's tint.
struct SarnSaveProgressDot
{
    double haloOpacity = 0;
    double haloScale = 1;
    double coreOpacity = 1;

    bool operator==(const SarnSaveProgressDot &) const = default;
};

namespace sarn {

QString accountSaveProgressTitle(AccountSaveProgressPhase phase);
// Red while work is under way, green once a step is done.
QColor accountSaveProgressTint(AccountSaveProgressPhase phase);
// Whether the dot pulses.
bool accountSaveProgressIsInProgress(AccountSaveProgressPhase phase);
// The dot at the pulse's low point (pulseOn false) or its high point; a finished phase rests.
SarnSaveProgressDot saveProgressDot(bool isInProgress, bool isPulseOn);

} // namespace sarn

class AccountSaveProgress : public QObject
{
    Q_OBJECT

    // clang-format off
    // A phase is held: the pill shows.
    Q_PROPERTY(bool hasPhase READ hasPhase NOTIFY phaseChanged)
    Q_PROPERTY(QString title READ title NOTIFY phaseChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY phaseChanged)
    Q_PROPERTY(bool isInProgress READ isInProgress NOTIFY phaseChanged)
    // A save to the library or a link is under way (the share menu is off meanwhile).
    Q_PROPERTY(bool isSavingMySarn READ isSavingMySarn NOTIFY phaseChanged)
    // clang-format on

public:
    // How long "Saved" stays before the pill goes.
    static constexpr std::chrono::milliseconds savedDisplayDuration{850};
    static constexpr std::chrono::milliseconds linkCopiedDisplayDuration{1150};

    explicit AccountSaveProgress(EditorClock &clock = EditorClock::system(),
                                 QObject *parent = nullptr);

    std::optional<AccountSaveProgressPhase> phase() const { return m_phase; }
    void setPhase(std::optional<AccountSaveProgressPhase> phase);

    bool hasPhase() const { return m_phase.has_value(); }
    QString title() const;
    QColor tint() const;
    bool isInProgress() const;
    bool isSavingMySarn() const { return m_isSavingMySarn; }
    // From the start of a save or link flow to its end, on every path.
    void setIsSavingMySarn(bool saving);

    // The dot's look for the pill's pulse flag.
    Q_INVOKABLE double haloOpacity(bool isPulseOn) const;
    Q_INVOKABLE double haloScale(bool isPulseOn) const;
    Q_INVOKABLE double coreOpacity(bool isPulseOn) const;

Q_SIGNALS:
    void phaseChanged();

private:
    EditorClock &m_clock;
    std::optional<AccountSaveProgressPhase> m_phase;
    EditorClock::Token m_clearSaved = 0;
    bool m_isSavingMySarn = false;
};
