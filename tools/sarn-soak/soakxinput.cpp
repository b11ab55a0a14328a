#include "soakxinput.h"

#include "soakui.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

bool SoakXInput::run(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xdotool.start(u"xdotool"_s, arguments);
    // Waited for with the event loop running: the window answers the X server meanwhile.
    if (!waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000)) {
        xdotool.kill();
        xdotool.waitForFinished(2000);
        return false;
    }
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool SoakXInput::moveTo(QQuickWindow *window, QPoint scenePoint)
{
    if (!window)
        return false;
    // The X server hands the pointer to the topmost window there: the settings window or
    // another left open may lie over this one, and no window manager raises it as a person's
    // click on it would.
    window->raise();
    const QPoint global = window->mapToGlobal(scenePoint);
    // No --sync: it waits for a motion that never comes when the pointer is there already. The
    // server handles the test extension's events in order, so what follows lands here.
    return run({u"mousemove"_s, QString::number(global.x()), QString::number(global.y())});
}

bool SoakXInput::clickAt(QQuickWindow *window, QPoint scenePoint, int button)
{
    return moveTo(window, scenePoint) && run({u"click"_s, QString::number(button)});
}

bool SoakXInput::click(QQuickWindow *window, const QQuickItem *target)
{
    if (!window || !target || !settle(target))
        return false;
    const QPoint centre = centreOf(target);
    if (!QRect(0, 0, window->width(), window->height()).contains(centre))
        return false;
    return clickAt(window, centre);
}

bool SoakXInput::wheel(QQuickWindow *window, QPoint scenePoint, bool down, int notches)
{
    return moveTo(window, scenePoint) && run({u"click"_s, u"--repeat"_s, QString::number(notches),
                                              u"--delay"_s, u"40"_s, down ? u"5"_s : u"4"_s});
}

bool SoakXInput::key(const QString &keys)
{
    return run({u"key"_s, u"--clearmodifiers"_s, keys});
}

bool SoakXInput::type(const QString &text)
{
    return run({u"type"_s, u"--clearmodifiers"_s, u"--delay"_s, u"25"_s, text});
}

bool SoakXInput::resize(QQuickWindow *window, int width, int height)
{
    return window && run({u"windowsize"_s, QString::number(window->winId()), QString::number(width),
                          QString::number(height)});
}

} // namespace sarn::soak
