// A file the user picks as an image asset may come from anywhere. Its header is probed for the
// declared size before anything is decoded, then the file is read into an asset item. The first
// input byte picks the file's extension (which image reader is asked first); the rest is the file.
#include "fuzzsupport.h"

#include <editor/sidebar/assetloader.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::array extensions{"png", "jpg", "jpeg", "webp", "gif", "bmp", "svg", "tiff", "ico"};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image readers are plugins of Qt's GUI module, as in the app.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sarn::fuzz::startApplication<QGuiApplication>(argc, argv);
    if (!folder().isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString name =
        QStringLiteral("asset.") + QString::fromLatin1(extensions[data[0] % extensions.size()]);
    const QString path = folder().filePath(name);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(sarn::fuzz::inputBytes(data + 1, size - 1));
    }
    SarnAssetLoadRequest request;
    request.urls = {QUrl::fromLocalFile(path)};
    request.mode = SarnAssetMode::SingleImage;
    const SarnAssetLoadResult result = sarn::readAssetItems(request);
    if (result.error)
        (void)result.error->description();
    QFile::remove(path);
    return 0;
}
