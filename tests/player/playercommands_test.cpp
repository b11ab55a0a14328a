// The player's menu for the package shown: which commands are there, and which it can carry out.
#include <player/playercommands.h>
#include <player/playermodel.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace playercommands_test {

// "Title" for an enabled item, "(Title)" for a disabled one, in menu order.
QStringList shown(const PlayerMenuInputs &inputs)
{
    QStringList titles;
    for (const PlayerMenuItem &item : sarn::playerMenuItems(inputs))
        titles.append(item.isEnabled ? item.title : u'(' + item.title + u')');
    return titles;
}

TEST(PlayerCommands, theMenuFollowsThePackagesConfiguration)
{
    PlayerMenuInputs nothing;
    nothing.displayName = u"Sarn.Player"_s;
    EXPECT_EQ(shown(nothing),
              (QStringList{u"About Sarn.Player"_s, u"Open Sarn Tool..."_s, u"(Capture Image)"_s,
                           u"(Capture Video)"_s, u"(Export Settings...)"_s, u"(Resolution...)"_s,
                           u"(Open Sarn Canvas in other Window)"_s, u"(Reload Sarn)"_s,
                           u"Sarn Full Screen"_s}));

    PlayerMenuInputs strict{true, false, false, true, false, u"Kiosk"_s};
    EXPECT_EQ(shown(strict),
              (QStringList{u"About Kiosk"_s, u"Open Sarn Tool..."_s, u"(Export Settings...)"_s,
                           u"(Resolution...)"_s, u"(Open Sarn Canvas in other Window)"_s,
                           u"Reload Sarn"_s, u"(Toggle Sidebar)"_s}));
}

TEST(PlayerCommands, reloadAndRecordingKeepKeysOfTheirOwn)
{
    QStringList keys;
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
    SarnPlayerModel model(nearby.path(), {});
    PlayerCommands commands(model);
    QSignalSpy chooser(&model, &SarnPlayerModel::packageChooserRequested);
    QSignalSpy fullScreen(&commands, &PlayerCommands::fullScreenToggleRequested);
    commands.perform(int(PlayerCommand::CaptureImage));
    commands.perform(int(PlayerCommand::Reload));
    EXPECT_EQ(model.state(), SarnPlayerModel::LoadState::Idle);
    commands.perform(int(PlayerCommand::OpenPackage));
    commands.perform(int(PlayerCommand::FullScreen));
    EXPECT_EQ(chooser.count(), 1);
    EXPECT_EQ(fullScreen.count(), 1);
}

} // namespace playercommands_test
