// A document from anywhere: its bytes read into a document, its summary and the renderer's
// payload made from it, and the editor state it opens with written back as a save writes it. What
// a save writes must read again.
#include "fuzzsupport.h"

#include <document/documentpreview.h>
#include <document/sarndocument.h>

#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

SarnDocument::EditorState openingEditorState(const SarnDocument &document)
{
    const SarnSessionMetadata &session = document.session;
    SarnDocument::EditorState state;
    sarn::addMissingControlValues(state.controlValues, session.controls);
    state.ratio = session.ratio;
    state.resolution = session.resolution;
    state.controlLayout = session.controlLayout;
    state.overlays = session.overlays;
    state.assets = session.assets;
    state.typography = session.typography;
    state.camera = SarnWebcamState(session.webcam);
    return state;
}

// Reads of a document that any opened document answers.
void readEverything(const SarnDocument &document)
{
    (void)document.rendererPayload();
    (void)document.displayTitle();
    (void)document.hasEmbeddedPreviewImage();
    (void)SarnPreview::fromDocument(document);
    try {
        (void)document.toolCode();
        (void)document.controlValuesSnapshotJSON();
    } catch (const SarnDocumentReadError &) {
    }
}

[[noreturn]] void fail(const char *what, const SarnDocumentReadError &error)
{
    std::fprintf(stderr, "%s: %s\n", what, error.what());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    sarn::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::optional<SarnDocument> document;
    try {
        document = SarnDocument::fromData(sarn::fuzz::inputBytes(data, size),
                                          QUrl(QStringLiteral("file:///fuzz/input.sarn")),
                                          SarnDocumentSource::local());
    } catch (const SarnDocumentReadError &) {
        return 0;
    }
    readEverything(*document);

    const SarnDocument::EditorState state = openingEditorState(*document);
    for (const auto rewrite :
         {&SarnDocument::applyingEditorState, &SarnDocument::applyingEditorStateWithoutAssets}) {
        QByteArray saved;
        try {
            saved = ((*document).*rewrite)(state);
        } catch (const SarnDocumentReadError &) {
            continue;
        }
        try {
            readEverything(document->withText(saved));
        } catch (const SarnDocumentReadError &error) {
            fail("a saved document does not read again", error);
        }
    }
    return 0;
}
