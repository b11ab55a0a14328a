// The commands one window offers: available while registered and every gate passes, run only
// then, and announced again when what can run changes.
#include "app/shell/commandregistry.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace commandregistry_test {

// Gates combine as a logical and: one false among two blocks the command, and an empty list
// passes. canPerform, performable and perform have to agree on every row.
TEST(WindowCommandRegistry, runsACommandOnlyWhileItIsRegisteredAndEveryGatePasses)
{
    const struct
    {
        const char *name;
        QList<bool> gates;
        bool runs;
    } cases[] = {
        {"no gates", {}, true},
        {"every gate passes", {true, true}, true},
        {"one gate fails", {true, false}, false},
        {"the only gate fails", {false}, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        WindowCommandRegistry registry;
        QList<WindowCommandRegistry::Gate> gates;
        // Each gate captures its answer by value because it is called after this loop, when the
        // variable is gone.
        for (const bool passes : row.gates)
            gates << [passes] { return passes; };
        QList<QUrl> ran;
        registry.add(WindowCommand::Reload, gates, [&ran](const QUrl &url) { ran << url; });

        EXPECT_EQ(registry.canPerform(WindowCommand::Reload), row.runs);
        EXPECT_EQ(registry.performable().contains(WindowCommand::Reload), row.runs);
        // Called without asking canPerform first, so for a failing row the refusal has to come
        // from perform itself and ran stays empty.
        registry.perform(WindowCommand::Reload, QUrl(u"file:///a.sarn"_s));
        EXPECT_EQ(ran.size(), row.runs ? 1 : 0);
    }
}

TEST(WindowCommandRegistry, aCommandNobodyRegisteredIsUnavailableAndDoesNothing)
{
    WindowCommandRegistry registry;
    int runs = 0;
    // Quit is the bystander: its counter would show if performing the unregistered command or an
    // unknown number reached another command.
    registry.add(WindowCommand::Quit, {}, [&runs](const QUrl &) { ++runs; });

    EXPECT_FALSE(registry.isRegistered(WindowCommand::StandaloneExport));
    EXPECT_FALSE(registry.canPerform(WindowCommand::StandaloneExport));
    registry.perform(WindowCommand::StandaloneExport);
    // Numbers as the QML menus carry them: an unknown one does nothing.
    for (const int number : {-1, 1000})
        registry.performNumber(number);
    EXPECT_EQ(runs, 0);
    // A valid number does run Quit, so the zero above cannot come from performNumber ignoring
    // every number.
    registry.performNumber(sarn::windowCommandNumber(WindowCommand::Quit));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(registry.performable(), QSet<WindowCommand>{WindowCommand::Quit});
}

TEST(WindowCommandRegistry, announcesOnceWhenWhatCanRunChanges)
{
    WindowCommandRegistry registry;
    bool hasDocument = false;
    registry.add(WindowCommand::StillCapture, {[&hasDocument] { return hasDocument; }},
                 [](const QUrl &) {});
    // The spy is attached after the first registration, so that one is not counted.
    QSignalSpy changes(&registry, &WindowCommandRegistry::availabilityChanged);

    registry.refresh();
    EXPECT_EQ(changes.count(), 0) << "nothing changed";
    hasDocument = true;
    registry.refresh();
    registry.refresh();
    EXPECT_EQ(changes.count(), 1);
    // A new registration is a change too.
    registry.add(WindowCommand::Quit, {}, [](const QUrl &) {});
    // Quit has no gates and can run at once, so add has to announce it without waiting for a
    // refresh.
    EXPECT_EQ(changes.count(), 2);
}

TEST(WindowCommandRegistry, readsEveryGateBeforeTheCommandRuns)
{
    // The command's own effect cannot change its gates' answer halfway.
    WindowCommandRegistry registry;
    QStringList steps;
    registry.add(WindowCommand::Reload,
                 {[&steps] {
                      steps << u"first gate"_s;
                      return true;
                  },
                  [&steps] {
                      steps << u"second gate"_s;
                      return true;
                  }},
                 [&steps](const QUrl &) { steps << u"run"_s; });
    // Drops whatever the gates recorded during registration, leaving only the steps of perform.
    steps.clear();
    registry.perform(WindowCommand::Reload);
    // Each gate is read once, in list order, and not again after the command has run.
    EXPECT_EQ(steps, (QStringList{u"first gate"_s, u"second gate"_s, u"run"_s}));
}

} // namespace commandregistry_test
