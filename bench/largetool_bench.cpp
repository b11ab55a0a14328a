// Large tools through the main window, run by hand under an X server (xvfb-run ./largetool_bench):
// a sample with 500 … 10,000 generated controls in one card, and one with a single menu of
// 100,000 options. For each: the time from opening until the tool's first frame is drawn (a probe
// inside the tool's frame, support/drawnprobe.h) and the window has drawn, and the longest stall of
// the GUI thread's event loop meanwhile (and for half a second after), then opening the card and
// scrolling it to its last control, each until every row placed near the view has its editors;
// for the menu, opening it. Opening the card is set beside the same for a card of 100 controls,
// run after the others. Control counts given as arguments (xvfb-run ./largetool_bench 10000) run
// only those, without the menu. The last line says which goals were met (support/verdict.h).
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/generatedtool.h"
#include "support/mainwindow.h"
#include "support/quickitems.h"
#include "support/samples.h"
#include "support/stallprobe.h"
#include "support/verdict.h"

#include <app/contentview.h>
#include <app/mainviewplugins.h>
#include <app/window/mainwindowstate.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/engine/webengineenvironment.h>
#include <settings/preferencesstore.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::samplePath;
using sarn::bench::waitFor;
using sarn::test::StallProbe;

namespace {

using sarn::test::countItems;
using sarn::test::findItem;
constexpr int settleMs = 500;

struct Step
{
    double milliseconds;
    double longestStall;
};

// Runs the action, waits until done holds and a frame has been drawn since, then half a second
// for the work left behind.
Step measure(QQuickWindow *window, const std::function<void()> &action,
             const std::function<bool()> &done)
{
    StallProbe probe;
    probe.start();
    QElapsedTimer timer;
    timer.start();
    action();
    if (!waitFor(done, 600000))
        qFatal("a step never finished");
    bool drawn = false;
    const QMetaObject::Connection connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = true; });
    window->update();
    const bool frameCame = waitFor([&] { return drawn; }, 10000);
    QObject::disconnect(connection);
    if (!frameCame)
        qFatal("the window drew no frame after the step");
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    sarn::bench::runFor(settleMs);
    return {elapsed, probe.stop()};
}

void print(const char *what, const Step &step)
{
    std::printf("  %-28s %9.1f ms   longest stall %9.1f ms\n", what, step.milliseconds,
                step.longestStall);
}

class LargeToolBench
{
public:
    LargeToolBench(ContentView &content, QQuickWindow *window, QQmlEngine &qml)
        : m_content(content)
        , m_window(window)
        , m_probe(qml)
    {}

    Step open(const QString &path, const char *what)
    {
        m_probe.attachAmong(sarn::bench::rendererContainer(m_content));
        const int before = m_probe.drawn();
        const Step step = measure(
            m_window, [&] { m_content.openSarnFile(QUrl::fromLocalFile(path)); },
            [&] {
                m_probe.attachAmong(sarn::bench::rendererContainer(m_content));
                const std::optional<SarnDocument> &document =
                    m_content.state().session().document();
                return document && document->url == QUrl::fromLocalFile(path) &&
                       m_content.isDocumentRendered() && m_probe.drawn() > before;
            });
        print(what, step);
        return step;
    }

    // Until every row placed near the view is made and drawn; when its first row came is
    // printed beside it.
    Step expandGeneratedCard()
    {
        auto *panel = m_content.sidebarPanel();
        const QString first = u"control:"_s + sarn::test::generatedControlKey(0);
        QElapsedTimer sinceOpen;
        double firstRow = -1;
        const Step step = measure(
            m_window,
            [&] {
                sinceOpen.start();
                panel->toggleCardExpanded(u"group:"_s + sarn::test::generatedGroupName());
            },
            [&] {
                if (firstRow < 0 && item(first))
                    firstRow = double(sinceOpen.nsecsElapsed()) / 1e6;
                return firstRow >= 0 && rowsAwaited() == 0;
            });
        print("open the card", step);
        std::printf("  its first row made after %.1f ms, %d rows made\n", firstRow,
                    countItems(m_window->contentItem(), u"control:"_s));
        return step;
    }

    void scrollToControl(int position)
    {
        QQuickItem *list = item(u"sectionList"_s);
        const QString name = u"control:"_s + sarn::test::generatedControlKey(position);
        print("scroll to the last control",
              measure(
                  m_window, [&] { QMetaObject::invokeMethod(list, "positionViewAtEnd"); },
                  [&] {
                      // Rows made on the way may change the list's length: follow its end.
                      QMetaObject::invokeMethod(list, "positionViewAtEnd");
                      return item(name) != nullptr && rowsAwaited() == 0;
                  }));
        std::printf("  rows made at the end: %d\n",
                    countItems(m_window->contentItem(), u"control:"_s));
    }

    void openMenu()
    {
        QQuickItem *row = item(u"control:"_s + sarn::test::generatedControlKey(0));
        QQuickItem *picker = findItem(row, u"menu"_s);
        if (!picker)
            qFatal("the menu control has no picker");
        const QPoint centre =
            picker->mapToScene(QPointF(picker->width() / 2, picker->height() / 2)).toPoint();
        print("open the menu",
              measure(
                  m_window, [&] { QTest::mouseClick(m_window, Qt::LeftButton, {}, centre); },
                  [&] {
                      return picker->property("isMenuOpen").toBool() &&
                             item(u"pickerOption:0"_s) != nullptr;
                  }));
        std::printf("  menu entries made: %d\n",
                    countItems(m_window->contentItem(), u"pickerOption:"_s));
        QTest::keyClick(m_window, Qt::Key_Escape);
    }

private:
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    // The rows placed in the card whose editors are not made yet.
    int rowsAwaited() const
    {
        return sarn::test::countItemsNot(m_window->contentItem(), u"item:"_s, "isMade");
    }

    ContentView &m_content;
    QQuickWindow *m_window;
    sarn::bench::DrawnProbe m_probe;
};

void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::bench::WindowBenchApplication application(argc, argv, u"largetool-bench"_s);
    QGuiApplication &app = application.app();

    ContentView content(SarnPreferencesStore::shared(), std::nullopt);
    QQmlApplicationEngine engine;
    QQuickWindow *window = sarn::bench::showMainWindow(engine, content);

    const QString sample = samplePath(u"shader-flow"_s);
    const QTemporaryDir folder;
    LargeToolBench bench(content, window, engine);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));

    // The engine's first page pays for its process start; the measured opens should not.
    bench.open(sample, "warm-up: the sample alone");

    std::printf("\nGenerated controls in one card (stalls: the longest gap between turns of the "
                "GUI thread's event loop, until done and %d ms after)\n",
                settleMs);
    QList<int> counts{500, 1000, 2000, 4000, 10000};
    const QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty()) {
        counts.clear();
        for (const QString &argument : arguments)
            counts.append(argument.toInt());
    }
    sarn::bench::Verdicts verdicts;
    const auto run = [&](int count) {
        std::printf("%d controls\n", count);
        const QString path = folder.filePath(u"controls-%1.sarn"_s.arg(count));
        write(path, sarn::test::sampleWithGeneratedControls(sample, count));
        const Step opened = bench.open(path, "open to drawn");
        const Step card = bench.expandGeneratedCard();
        bench.scrollToControl(count - 1);
        if (count == 10000) {
            verdicts.atMost(u"10,000 controls open to drawn <= 2000 ms"_s, opened.milliseconds,
                            2000, sarn::bench::figureText(opened.milliseconds, " ms"),
                            u"no floor"_s);
            verdicts.atMost(u"10,000 controls open, no GUI stall over 100 ms"_s,
                            opened.longestStall, 100,
                            sarn::bench::figureText(opened.longestStall, " ms"), u"no floor"_s);
            verdicts.atMost(u"the card of 10,000 opened to its rows drawn <= 1000 ms"_s,
                            card.milliseconds, 1000,
                            u"%1 ms (stall %2 ms)"_s.arg(card.milliseconds, 0, 'f', 1)
                                .arg(card.longestStall, 0, 'f', 1),
                            u"no floor"_s);
        }
        return card;
    };
    QList<Step> cards;
    for (const int count : std::as_const(counts))
        cards.append(run(count));
    // Last, so the first count still opens right after the warm-up: a card of a screenful of
    // rows, what opening any card costs.
    constexpr int referenceCount = 100;
    std::printf("reference: ");
    const Step reference = run(referenceCount);
    for (qsizetype i = 0; i < counts.size(); ++i)
        std::printf("the card of %d against the card of %d: %.2fx the time, %.2fx the stall\n",
                    counts.at(i), referenceCount, cards.at(i).milliseconds / reference.milliseconds,
                    cards.at(i).longestStall / reference.longestStall);

    if (!arguments.isEmpty())
        return verdicts.finish();
    std::printf("\nOne menu of 100,000 options\n");
    const QString menuPath = folder.filePath(u"menu.sarn"_s);
    write(menuPath, sarn::test::sampleWithGeneratedMenu(sample, 100000));
    bench.open(menuPath, "open to drawn");
    bench.expandGeneratedCard();
    bench.openMenu();
    return verdicts.finish();
}
