#include "soakdriver.h"

#include "soakui.h"

#include <app/contentview.h>

#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

SoakDriver::SoakDriver(SoakContext &context, const QString &phoneProgram)
    : m_context(context)
    , m_document(context)
    , m_windows(context)
    , m_captures(context)
    , m_phones(context, m_document, m_windows, phoneProgram)
{
    m_actions = {
        {u"open"_s, 6, [this] { return m_document.open(); }},
        {u"card"_s, 8, [this] { return m_document.toggleCard(); }},
        {u"slider"_s, 14, [this] { return m_document.dragSlider(); }},
        {u"switch"_s, 8, [this] { return m_document.flipSwitch(); }},
        {u"undo"_s, 3, [this] { return m_document.undo(); }},
        {u"reload"_s, 2, [this] { return m_document.reload(); }},
        {u"settings"_s, 8, [this] { return m_windows.settings(); }},
        {u"projection"_s, 5, [this] { return m_windows.projection(); }},
        {u"mirror"_s, 6, [this] { return m_windows.mirror(); }},
        {u"still"_s, 5, [this] { return m_captures.still(); }},
        {u"record"_s, 4, [this] { return m_captures.record(); }},
        {u"phone"_s, 5, [this] { return m_phones.phone(); }},
    };
}

bool SoakDriver::keepOnly(const QStringList &names)
{
    for (const QString &name : names)
        if (std::none_of(m_actions.cbegin(), m_actions.cend(),
                         [&](const Action &action) { return action.name == name; }))
            return false;
    m_actions.removeIf([&](const Action &action) { return !names.contains(action.name); });
    return true;
}

void SoakDriver::perform(const Action &action)
{
    const int number = ++m_count;
    m_log.line(u'#' + QString::number(number) + u' ' + action.name);
    const double started = m_log.seconds();
    const SoakOutcome outcome = action.run();
    const QString took = QString::number(m_log.seconds() - started, 'f', 2) + u" s"_s;
    static const char *const kinds[] = {"ok", "skipped", "NO EFFECT"};
    m_log.line(u'#' + QString::number(number) + u' ' + action.name + u' ' +
               QString::fromLatin1(kinds[outcome.kind]) + u" (" + took + u')' +
               (outcome.detail.isEmpty() ? QString() : u": "_s + outcome.detail));
    switch (outcome.kind) {
    case SoakOutcome::Done:
        ++m_done;
        break;
    case SoakOutcome::Skipped:
        ++m_skipped;
        break;
    case SoakOutcome::NoEffect:
        ++m_noEffect;
        recover();
        break;
    }
}

void SoakDriver::recover()
{
    m_log.line(u"recover: closing the other windows and answering what is asked"_s);
    m_captures.stopRecording();
    if (m_context.content.dialogs()->pendingAlert())
        m_document.answerSaveQuestion();
    QTest::keyClick(m_context.window, Qt::Key_Escape);
    m_windows.closeExtraWindows();
    activate(m_context.window);
}

int SoakDriver::run(std::chrono::milliseconds duration)
{
    const QDeadlineTimer deadline(duration);
    m_log.line(u"start: "_s + QString::number(double(duration.count()) / 60000.0, 'f', 1) +
               u" min"_s);
    // Every run starts on a document.
    perform({u"open"_s, 0, [this] { return m_document.open(); }});
    int total = 0;
    for (const Action &action : std::as_const(m_actions))
        total += action.weight;
    while (!deadline.hasExpired()) {
        int pick = int(m_context.random.bounded(total));
        for (const Action &action : std::as_const(m_actions)) {
            if ((pick -= action.weight) < 0) {
                perform(action);
                break;
            }
        }
    }
    m_captures.stopRecording();
    m_windows.closeExtraWindows();
    m_log.line(u"end: "_s + QString::number(m_count) + u" actions, "_s + QString::number(m_done) +
               u" ok, "_s + QString::number(m_skipped) + u" skipped, "_s +
               QString::number(m_noEffect) + u" without effect"_s);
    return 0;
}

} // namespace sarn::soak
