// JACK clients are opened in one place only, the MIDI input's, which opens none while no server's
// socket exists (an open takes a lock every JACK client of the user shares).
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace jackclients_source_test {

TEST(JackClients, areOpenedOnlyByTheMidiInputsServerCheck)
{
    QProcess git;
    git.start(u"git"_s, {u"-C"_s, QStringLiteral(SARN_SOURCE_DIR), u"grep"_s, u"-l"_s,
                         u"jack_client_open"_s, u"--"_s, u"src"_s, u"tools"_s});
    ASSERT_TRUE(git.waitForFinished(30000));
    if (git.exitCode() > 1)
        GTEST_SKIP() << "the source tree is not a git checkout";
    const QStringList files =
        QString::fromUtf8(git.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(files, QStringList{u"src/input/midiinput.cpp"_s});
}

} // namespace jackclients_source_test
