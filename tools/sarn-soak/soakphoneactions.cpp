#include "soakphoneactions.h"

#include "soakdocumentactions.h"
#include "soakui.h"
#include "soakwindowactions.h"

#include <app/contentview.h>
#include <app/window/mainwindowstate.h>
#include <remote/mobileremotehost.h>
#include <remote/phoneremote.h>
#include <runtime/editorruntime.h>

#include <QPointer>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

namespace {

// The phone process with what it printed, ended when it goes.
class PhoneProcess
{
public:
    explicit PhoneProcess(const QString &program) { m_process.setProgram(program); }
    ~PhoneProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void start(const QStringList &arguments)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_errors += m_process.readAllStandardError(); });
        m_process.setArguments(arguments);
        m_process.start();
    }
    // Whether a line the phone printed starts with the word and holds the text.
    bool printed(const QByteArray &word, const QByteArray &holding) const
    {
        for (const QByteArray &line : m_output.split('\n'))
            if (line.startsWith(word) && line.contains(holding))
                return true;
        return false;
    }
    void type(const QByteArray &line) { m_process.write(line + '\n'); }
    bool hasEnded() const { return m_process.state() == QProcess::NotRunning; }
    QString lastError() const
    {
        return QString::fromUtf8(m_errors.trimmed().split('\n').constLast());
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

// A value the slider takes as it stands, away from the one it shows: a control with a step keeps
// its values to its grid, and a value rounded back to the current one would change nothing.
double valueOtherThan(const SoakDocumentActions::Slider &slider, double was, double fraction)
{
    const double span = slider.max - slider.min;
    if (slider.step <= 0 || span <= 0) {
        const double value = slider.min + span * (0.1 + 0.8 * fraction);
        return std::abs(value - was) > 1e-3 * (1 + std::abs(value))
                   ? value
                   : slider.min + span * (fraction < 0.5 ? 0.9 : 0.1);
    }
    const int stops = int(std::floor(span / slider.step + 1e-9));
    int stop = std::min(stops, int(fraction * (stops + 1)));
    if (std::abs(slider.min + stop * slider.step - was) < slider.step / 2)
        stop = stop == stops ? 0 : stop + 1;
    return slider.min + stop * slider.step;
}

} // namespace

SoakOutcome SoakPhoneActions::phone()
{
    const SoakOutcome remote = m_windows.setPhoneRemote(true);
    if (remote.kind == SoakOutcome::NoEffect)
        return remote;
    MobileRemoteHost &host = SarnPhoneRemote::shared().host();
    if (!waitUntil([&] { return host.isRunning() && host.serverPort() != 0; }, 5000))
        return SoakOutcome::noEffect(u"the remote does not listen"_s);

    const bool returning = !m_allowed.isEmpty() && m_context.chance(0.25);
    const QString id = returning ? m_allowed.at(m_context.below(int(m_allowed.size())))
                                 : u"soak-phone-"_s + QUuid::createUuid().toString(QUuid::Id128);
    const int before = host.connectedClientCount();
    PhoneProcess phone(m_program);
    phone.start({u"--id"_s, id, u"--name"_s, u"Soak phone "_s + QString::number(++m_count),
                 u"127.0.0.1:"_s + QString::number(host.serverPort())});
    QString detail = returning ? u"a known phone"_s : u"a new phone"_s;

    if (!returning) {
        QPointer<QQuickItem> banner;
        if (!waitUntil(
                [&] {
                    banner = item(m_context.window, u"phoneRequestBanner"_s);
                    return phone.hasEnded() ||
                           (banner && banner->isVisible() && banner->opacity() == 1.0);
                },
                15000) ||
            phone.hasEnded())
            return SoakOutcome::noEffect(detail + u": the window never asked ("_s +
                                         phone.lastError() + u')');
        const bool allow = m_context.chance(0.8);
        if (!click(m_context.window,
                   item(m_context.window, allow ? u"phoneRequestAllow"_s : u"phoneRequestDeny"_s)))
            return SoakOutcome::noEffect(detail + u": the prompt's button never came to rest"_s);
        if (!allow) {
            const bool turnedAway = waitUntil([&] { return phone.hasEnded(); }, 10000);
            return turnedAway ? SoakOutcome::done(detail + u" denied"_s)
                              : SoakOutcome::noEffect(detail + u" denied: still connected"_s);
        }
        m_allowed.append(id);
        detail += u" allowed"_s;
    }
    // Let in, it hears the document's controls.
    if (!waitUntil([&] { return phone.hasEnded() || phone.printed("welcome", " controls="); },
                   15000) ||
        phone.hasEnded())
        return SoakOutcome::noEffect(detail + u": no viewer state came ("_s + phone.lastError() +
                                     u')');

    const SoakDocumentActions::Slider slider = m_document.anySlider();
    if (!slider.key.isEmpty()) {
        const auto &runtime = m_context.content.state().runtime();
        const double was =
            runtime.controlValues().value(slider.key).numberValue().value_or(slider.min);
        const double value = valueOtherThan(slider, was, m_context.random.generateDouble());
        phone.type("set " + slider.key.toUtf8() + ' ' + QByteArray::number(value, 'g', 6));
        const bool moved = waitUntil(
            [&] {
                const auto number = runtime.controlValues().value(slider.key).numberValue();
                return number && std::abs(*number - value) <= 1e-3 * (1 + std::abs(value));
            },
            10000);
        detail += u", set "_s + slider.key + u' ' + QString::number(value, 'g', 4);
        if (!moved)
            return SoakOutcome::noEffect(detail + u": the control did not follow"_s);
    }
    phone.type("quit");
    if (!waitUntil([&] { return phone.hasEnded() && host.connectedClientCount() <= before; },
                   10000))
        return SoakOutcome::noEffect(detail + u": the phone did not go"_s);
    return SoakOutcome::done(detail + u", disconnected"_s);
}

} // namespace sarn::soak
