// A document from anywhere, as the previewer reads it: its summary (title, dimensions, cover,
// text) and the renderer's payload. Bytes that are UTF-8 are never refused, and the text shown is
// never longer than its limit and the marker.
#include "fuzzsupport.h"

#include <document/texttools.h>
#include <preview/view/previewfile.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The cover is decoded into a QImage, which needs a GUI application, and a fuzzing run has no
    // display: without a platform plugin that needs none, the application aborts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    sarn::fuzz::startApplication<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = sarn::fuzz::inputBytes(data, size);
    try {
        const SarnPreviewFile file = SarnPreviewFile::fromBytes(bytes);
        (void)file.rendererPayload();
        const qsizetype shown = sarn::characterCount(file.summary.text);
        if (shown > SarnPreviewSummary::textCharacterLimit +
                        sarn::characterCount(SarnPreviewSummary::truncationMarker())) {
            std::fprintf(stderr, "the text shown is longer than its limit\n");
            std::abort();
        }
    } catch (const SarnPreviewReadError &error) {
        if (QByteArrayView(bytes).isValidUtf8()) {
            std::fprintf(stderr, "UTF-8 bytes refused: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
