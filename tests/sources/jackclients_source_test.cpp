// JACK clients are opened in one place only, the MIDI input's, which opens none while no server's
// socket exists (an open takes a lock every JACK client of the user shares).
#include "gitsourcetree.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace jackclients_source_test {

TEST(JackClients, areOpenedOnlyByTheMidiInputsServerCheck)
{
    const auto files = sarn::test::gitInSourceTree(
        {u"grep"_s, u"-l"_s, u"jack_client_open"_s, u"--"_s, u"src"_s, u"tools"_s});
    if (!files)
        GTEST_SKIP() << "the source tree is not a git checkout";
    EXPECT_EQ(*files, QStringList{u"src/input/midiinput.cpp"_s});
}

} // namespace jackclients_source_test
