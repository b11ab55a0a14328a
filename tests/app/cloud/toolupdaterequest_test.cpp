// What a tool update sends about the open tool: its trimmed code and instruction, its library id
// or title, the paragraphs of the capabilities it uses, and its control settings unless the
// instruction asks to start again.
#include <app/cloud/toolupdaterequest.h>
#include <document/documenterror.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace toolupdaterequest_test {

// Parses the text as if it came from Glow.sarn, with no read from disk. The sample texts hold no
// title, so the name Glow expected for a local document comes from this URL.
SarnDocument documentOf(const QByteArray &text,
                        const SarnDocumentSource &source = SarnDocumentSource::local())
{
    return SarnDocument::fromData(text, QUrl(u"file:///tmp/Glow.sarn"_s), source);
}

// Spaces and a line break surround the code so that trimming shows. The \n sits in a raw string,
// so it is a JSON escape and becomes a line break only when the document is parsed.
const QByteArray plainTool =
    R"({"code": "  <canvas></canvas>\n", "cfg": {"speed": {"value": 2, "type": "range"}}})";

TEST(ToolUpdateRequest, sendsTheTrimmedCodeTheTitleOrItemAndTheSettingsUnlessReset)
{
    const struct
    {
        const char *name;
        SarnDocumentSource source;
        QString instruction;
        QString sarnID;
        bool sendsSettings;
    } cases[] = {
        {"a local file", SarnDocumentSource::local(), u" Add a glow \n"_s, u"Glow"_s, true},
        {"a library item", SarnDocumentSource::mySarns(u"item-7"_s), u"Add a glow"_s, u"item-7"_s,
         true},
        {"a start over", SarnDocumentSource::local(), u"Start over with dots"_s, u"Glow"_s, false},
        {"defaults in a word", SarnDocumentSource::local(), u"Keep the DEFAULTS"_s, u"Glow"_s,
         false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const SarnDesktopUpdateSarnRequest request = sarn::makeToolUpdateRequest(
            documentOf(plainTool, row.source), SarnAssetState(), row.instruction);
        EXPECT_EQ(request.prompt, row.instruction.trimmed());
        EXPECT_EQ(request.currentCode, u"<canvas></canvas>"_s);
        EXPECT_EQ(request.sarnId, row.sarnID);
        // No row has an asset, webcam code or a word about text, so no capability paragraph is
        // due.
        EXPECT_EQ(request.capabilitiesContext, QString());
        EXPECT_EQ(request.cfgContext.has_value(), row.sendsSettings);
        // The optional may be read only in rows that send settings; in the others it is empty.
        if (row.sendsSettings) {
            EXPECT_TRUE(request.cfgContext->contains(u"\"speed\""_s))
                << request.cfgContext->toStdString();
        }
    }
}

TEST(ToolUpdateRequest, namesTheCapabilitiesTheToolUsesInOrder)
{
    SarnAssetState video;
    video.mode = u"video"_s;
    video.items = {SarnAssetItem{}};
    // The webcam is recognised by this name in the code; the instruction used with it mentions no
    // camera.
    const SarnDocument withCamera = documentOf(R"({"code": "window.__SARN_WEBCAM_RUNTIME"})");
    const QString assets = sarn::updateCapabilitiesContext(documentOf(plainTool), video, u"Move"_s);
    // A blank line separates paragraphs, so splitting there must give exactly two for the one
    // asset.
    const QStringList paragraphs = assets.split(u"\n\n"_s);
    ASSERT_EQ(paragraphs.size(), 2) << assets.toStdString();
    EXPECT_TRUE(paragraphs[0].startsWith(u"LOCAL ASSET RUNTIME IS STILL AVAILABLE FOR THIS "
                                         u"UPDATE.\nASSET MODE: video.\n"_s));
    EXPECT_TRUE(paragraphs[1].startsWith(u"Keep the video asset as a read-only frame source."_s));

    // The capitals show that the word in the instruction is matched whatever its case.
    const QString text =
        sarn::updateCapabilitiesContext(documentOf(plainTool), SarnAssetState(), u"Bigger TEXT"_s);
    EXPECT_TRUE(text.startsWith(u"TYPOGRAPHY CAPABILITY IS AVAILABLE FOR THIS UPDATE.\n"_s));
    EXPECT_TRUE(sarn::updateCapabilitiesContext(withCamera, SarnAssetState(), u"Move"_s)
                    .startsWith(u"WEBCAM MODE IS ACTIVE FOR THIS SARN.\n"_s));
}

TEST(ToolUpdateRequest, refusesAToolWithoutCode)
{
    // Code made only of spaces and a line break is empty once trimmed, and counts as missing.
    EXPECT_THROW(sarn::makeToolUpdateRequest(documentOf(R"({"code": "  \n", "ratio": "1:1"})"),
                                             SarnAssetState(), u"Add"_s),
                 SarnDocumentReadError);
}

} // namespace toolupdaterequest_test
