// The player's menu for the package shown: which commands are there, and which it can carry out.
#include <player/playercommands.h>
#include <player/playermodel.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace playercommands_test {

// The titles of the menu, in order.
QStringList titles(const PlayerMenuInputs &inputs)
{
    QStringList titles;
    for (const PlayerMenuItem &item : sarn::playerMenuItems(inputs))
        titles.append(item.title);
    return titles;
}

TEST(PlayerCommands, theMenuFollowsThePackagesConfiguration)
{
    // Apart from the name these are the default inputs: both capture commands and full screen are
    // listed, Toggle Sidebar is not. The name shows only in the About title.
    PlayerMenuInputs nothing;
    nothing.displayName = u"Sarn.Player"_s;
    EXPECT_EQ(titles(nothing),
              (QStringList{u"About Sarn.Player"_s, u"Open Sarn Tool..."_s, u"Capture Image"_s,
                           u"Capture Video"_s, u"Export Settings..."_s, u"Resolution..."_s,
                           u"Open Sarn Canvas in other Window"_s, u"Reload Sarn"_s,
                           u"Sarn Full Screen"_s}));

    // The fields are filled by position, and neighbouring bools can swap without a compile error,
    // so a new field order in PlayerMenuInputs has to be followed here. These values drop both
    // capture commands and full screen and add Toggle Sidebar.
    PlayerMenuInputs strict{true, false, false, true, false, u"Kiosk"_s};
    EXPECT_EQ(titles(strict),
              (QStringList{u"About Kiosk"_s, u"Open Sarn Tool..."_s, u"Export Settings..."_s,
                           u"Resolution..."_s, u"Open Sarn Canvas in other Window"_s,
                           u"Reload Sarn"_s, u"Toggle Sidebar"_s}));
}

TEST(PlayerCommands, reloadAndRecordingKeepKeysOfTheirOwn)
{
    QStringList keys;
    // All five switches are on. Commands without a shortcut are skipped, since two empty strings
    // would count as a clash.
    for (const PlayerMenuItem &item : sarn::playerMenuItems({true, true, true, true, true, {}}))
        if (!item.shortcut.isEmpty()) {
            EXPECT_FALSE(keys.contains(item.shortcut)) << item.shortcut.toStdString();
            keys.append(item.shortcut);
        }
    EXPECT_TRUE(keys.contains(u"Ctrl+R"_s));
    EXPECT_TRUE(keys.contains(u"Ctrl+Shift+R"_s));
}

TEST(PlayerCommands, onlyEnabledCommandsAreCarriedOut)
{
    QTemporaryDir nearby;
    // The folder is empty, so OpenPanel finds no nearby package to load and has to ask for the
    // chooser.
    SarnPlayerModel model(nearby.path(), {});
    PlayerCommands commands(model);
    // Both spies must exist before the first perform, as a QSignalSpy counts only what is emitted
    // after it is made.
    QSignalSpy chooser(&model, &SarnPlayerModel::packageChooserRequested);
    QSignalSpy fullScreen(&commands, &PlayerCommands::fullScreenToggleRequested);
    // What the player does not carry out shows disabled, and so does Reload with nothing open.
    QStringList disabled;
    for (const QVariant &item : commands.items())
        if (!item.toMap().value(u"enabled"_s).toBool())
            disabled.append(item.toMap().value(u"title"_s).toString());
    EXPECT_EQ(disabled, (QStringList{u"Capture Image"_s, u"Capture Video"_s,
                                     u"Export Settings..."_s, u"Resolution..."_s,
                                     u"Open Sarn Canvas in other Window"_s, u"Reload Sarn"_s}));
    const auto number = [](WindowCommand command) { return sarn::windowCommandNumber(command); };
    // Both commands are disabled here, so the state must stay Idle. The counts of exactly 1 below
    // also show that neither raised one of the watched signals.
    commands.perform(number(WindowCommand::StillCapture));
    commands.perform(number(WindowCommand::Reload));
    EXPECT_EQ(model.state(), SarnPlayerModel::LoadState::Idle);
    commands.perform(number(WindowCommand::OpenPanel));
    commands.perform(number(WindowCommand::TogglePreviewFullscreen));
    EXPECT_EQ(chooser.count(), 1);
    EXPECT_EQ(fullScreen.count(), 1);
}

} // namespace playercommands_test
