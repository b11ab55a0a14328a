// What the editor's shared code tells a user of the player names the player: the capture folder
// panels, the file errors and the page that could not load say "Sarn.Player", never the editor.
#include <app/capture/capturedestination.h>
#include <document/documenterror.h>
#include <platform/programname.h>
#include <runtime/renderer/viewerpage.h>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace playertexts_test {

TEST(PlayerTexts, nameThePlayerWhereTheEditorsCodeNamesTheProgram)
{
    const QString before = sarn::programName();
    sarn::setProgramName(sarn::playerProgramName);
    const struct
    {
        const char *what;
        QString text;
    } texts[] = {
        {"session folder panel", CaptureDestination::sessionPanelMessage()},
        {"capture folder panel", CaptureDestination::customPanelMessage()},
        {"permission error", sarn::fileFailureWords(EACCES).value().message},
        {"damaged file", sarn::fileFailureWords(EBADMSG).value().message},
        {"page without its files", sarn::viewerFallbackPage()},
    };
    sarn::setProgramName(before);
    for (const auto &entry : texts) {
        SCOPED_TRACE(entry.what);
        EXPECT_TRUE(entry.text.contains(u"Sarn.Player"_s)) << entry.text.toStdString();
        EXPECT_FALSE(entry.text.contains(u"Sarn.Kelm"_s)) << entry.text.toStdString();
    }
    EXPECT_EQ(CaptureDestination::customPanelMessage(),
              u"Choose where Sarn.Kelm should save exports."_s);
}

} // namespace playertexts_test
