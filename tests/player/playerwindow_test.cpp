// sarn-player as a user runs it, under the test's own X server: a package made of a sample is
// rendered in the window, a second launch hands its package to the running player, and a broken
// package shows the error panel. The window shots are saved as player-*.png in the build folder
// for a look by eye.
#include <support/eventloopwait.h>
#include <support/picturewait.h>
#include <support/toolpackagewriter.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace playerwindow_test {

const QString samples = QStringLiteral(SARN_SAMPLES_DIR);

struct Ran
{
    int exitCode = -1;
    QByteArray output;
};

Ran run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!sarn::test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    return {process.exitCode(), process.readAll()};
}

// The window named exactly `title`, as X sees it: its place and size.
std::optional<QRect> windowGeometry(const QString &title)
{
    const Ran found = run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                         u'^' + QRegularExpression::escape(title) + u'$'});
    const QString id = QString::fromUtf8(found.output).split(u'\n').value(0).trimmed();
    if (found.exitCode != 0 || id.isEmpty())
        return std::nullopt;
    const Ran shell = run(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, id});
    QMap<QString, int> values;
    for (const QString &line : QString::fromUtf8(shell.output).split(u'\n'))
        if (const qsizetype equals = line.indexOf(u'='); equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    return QRect(values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s),
                 values.value(u"HEIGHT"_s));
}

QImage screenShot(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

void save(const QImage &shot, const QString &name)
{
    shot.save(QStringLiteral(SARN_SHOT_DIR "/player-") + name + u".png"_s);
}

// The window's canvas, under its title bar, once the screen shows the tool there (the page's
// frames reach the screen a while after it reports the render). `leastColours`: the test's own
// closer look.
sarn::test::ToolPicture canvasShowingTheTool(const QRect &window, int leastColours)
{
    return sarn::test::waitForToolPicture(
        [&] { return screenShot(window).copy(QRect(0, 40, window.width(), window.height() - 40)); },
        30000,
        [&](const sarn::test::ToolPicture &canvas) {
            return canvas.palette.distinct > leastColours;
        });
}

bool hasPixel(const QImage &image, const std::function<bool(QColor)> &matches)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (matches(image.pixelColor(x, y)))
                return true;
    return false;
}

class PlayerWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        for (const char *folder : {"home", "config", "run"})
            QDir().mkpath(work.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(work.filePath(u"run"_s), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        environment.insert(u"HOME"_s, work.filePath(u"home"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, work.filePath(u"config"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, work.filePath(u"run"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&player, &QProcess::readyRead, [this] { log += player.readAll(); });
    }

    void TearDown() override
    {
        if (player.state() != QProcess::NotRunning) {
            player.terminate();
            if (!sarn::test::waitUntil([&] { return player.state() == QProcess::NotRunning; },
                                       30000))
                player.kill();
            player.waitForFinished(5000);
        }
    }

    bool waitForLog(const QString &pattern, int count, int timeoutMs)
    {
        return sarn::test::waitUntil([&] { return QString::fromUtf8(log).count(pattern) >= count; },
                                     timeoutMs);
    }

    QString package(const QString &sample, const QString &name)
    {
        return sarn::test::writeSamplePackage(work.path(), samples + u'/' + sample, name);
    }

    QTemporaryDir work;
    QProcessEnvironment environment;
    QProcess player;
    QByteArray log;
};

TEST_F(PlayerWindow, rendersAPackageTakesAHandedOverOneAndShowsWhyABrokenOneFails)
{
    const QString first = package(u"shader-flow.sarn"_s, u"Flow Player"_s);
    const QString second = package(u"canvas-garden.sarn"_s, u"Garden Player"_s);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QString broken = work.filePath(u"Broken.sarntool"_s);
    QDir().mkpath(broken);

    player.start(QStringLiteral(SARN_PLAYER_PROGRAM), {first});
    ASSERT_TRUE(waitForLog(u"document rendered"_s, 1, 90000)) << log.toStdString();

    // The window is fitted to the loaded package as it is made: it may show at its first size
    // for a turn, then takes the package's.
    std::optional<QRect> window;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            window = windowGeometry(u"Flow Player"_s);
            return window && window->width() >= 840 && window->height() >= 520;
        },
        10000))
        << (window ? std::to_string(window->width()) + " x " + std::to_string(window->height())
                   : std::string("no window"))
        << log.toStdString();
    const sarn::test::ToolPicture rendered = canvasShowingTheTool(*window, 100);
    save(rendered.picture, u"rendered"_s);
    EXPECT_TRUE(rendered) << rendered.why();
    EXPECT_GT(rendered.palette.distinct, 100);

    // A second launch hands its package over and ends; the running player shows it.
    const Ran handedOver = run(QStringLiteral(SARN_PLAYER_PROGRAM), {second}, environment);
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.output.toStdString();
    ASSERT_TRUE(waitForLog(u"document rendered"_s, 2, 90000)) << log.toStdString();
    EXPECT_TRUE(log.contains("Garden Player")) << log.toStdString();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return (window = windowGeometry(u"Garden Player"_s)).has_value(); }, 10000));
    const sarn::test::ToolPicture garden = canvasShowingTheTool(*window, 20);
    save(garden.picture, u"handed-over"_s);
    EXPECT_TRUE(garden) << garden.why();
    EXPECT_GT(garden.palette.distinct, 20);

    // Ctrl+R reads the package again and renders it anew.
    const Ran id =
        run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Garden Player$"_s});
    const QString windowID = QString::fromUtf8(id.output).split(u'\n').value(0).trimmed();
    run(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, windowID});
    run(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, u"ctrl+r"_s});
    EXPECT_TRUE(waitForLog(u"document rendered"_s, 3, 60000)) << log.toStdString();

    // A broken package: the error panel in the small glass window.
    const Ran failed = run(QStringLiteral(SARN_PLAYER_PROGRAM), {broken}, environment);
    EXPECT_EQ(failed.exitCode, 0) << failed.output.toStdString();
    ASSERT_TRUE(waitForLog(u"This Sarn Tool is missing its manifest."_s, 1, 30000))
        << log.toStdString();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            window = windowGeometry(u"Sarn.Player"_s);
            return window && window->width() <= 540 && window->height() <= 430;
        },
        10000))
        << log.toStdString();
    // The glass grey of the launcher, and the orange warning sign.
    const auto glassAt = [](const QImage &shot) {
        return shot.pixelColor(shot.width() - 4, shot.height() / 2);
    };
    const auto isGlass = [](const QColor &c) {
        return std::abs(c.red() - 160) <= 3 && std::abs(c.green() - 165) <= 3 &&
               std::abs(c.blue() - 168) <= 3;
    };
    const auto isWarning = [](QColor c) {
        return c.red() > 200 && c.green() > 100 && c.green() < 200 && c.blue() < 90;
    };
    const sarn::test::PictureWait panel = sarn::test::waitForPicture(
        [&] { return screenShot(*window); },
        [&](const QImage &shot) { return isGlass(glassAt(shot)) && hasPixel(shot, isWarning); },
        10000);
    const QImage &error = panel.picture;
    save(error, u"error"_s);
    const QColor glass = glassAt(error);
    EXPECT_NEAR(glass.red(), 160, 3);
    EXPECT_NEAR(glass.green(), 165, 3);
    EXPECT_NEAR(glass.blue(), 168, 3);
    EXPECT_TRUE(hasPixel(error, isWarning)) << "no warning sign";

    // A logout's SIGTERM quits in order: the program's own quit, exit status 0.
    player.terminate();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return player.state() == QProcess::NotRunning; }, 30000))
        << log.toStdString();
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(player.exitCode(), 0) << log.toStdString();
}

} // namespace playerwindow_test

int main(int argc, char *argv[])
{
    // The shots are taken of the X server the test runs under.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
