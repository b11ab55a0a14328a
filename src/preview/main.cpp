// sarn-preview FILE: a document's preview in a window of its own, opened by "Open With" (or a
// file manager's preview key): the document rendered live by the editor runtime, or its cover or
// text when it cannot be, or why the file cannot be read. With --png OUT it writes the window's
// picture once the preview has settled and exits, for scripts and tests.
#include "previewlog.h"
#include "previewresources.h"
#include "previewwindow.h"

#include <imaging/toolpicture.h>
#include <platform/unixsignalwatcher.h>
#include <runtime/engine/webengineenvironment.h>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSaveFile>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_PreviewPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_PreviewWindowPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// Once the preview has settled the window still has to show it: the picture is taken once the
// window is laid out on the screen and, for a live preview, whose page's frames reach the window
// on their own time, once the card shows the tool (the one rule of imaging/toolpicture.h, not the
// blank page nor a first few marks); or at the latest when waiting longer is no use.
constexpr int kFramesLatestMs = 8000;
constexpr int kFramesPollMs = 100;

// The item's part of the window shot; null when it has none.
QImage itemPicture(const QImage &shot, const QQuickItem *item)
{
    if (shot.isNull() || !item)
        return {};
    const qreal ratio = shot.devicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect area = QRect((scene.topLeft() * ratio).toPoint(), (scene.size() * ratio).toSize())
                           .intersected(shot.rect());
    return area.isEmpty() ? QImage() : shot.copy(area);
}

// Whether the window is on the screen with its content laid out at the window's size: a resize
// reaches the content only when the window system has made it.
bool isLaidOut(const QQuickWindow *window)
{
    return window->isExposed() && window->contentItem() &&
           window->contentItem()->size() == QSizeF(window->size());
}

int fail(const QString &message, int code)
{
    std::fprintf(stderr, "sarn-preview: %s\n", qPrintable(message));
    return code;
}

bool writePicture(QQuickWindow *window, const QString &path)
{
    const QImage picture = window ? window->grabWindow() : QImage();
    QSaveFile file(path);
    return !picture.isNull() && file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") &&
           file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"sarn-preview"_s);
    QGuiApplication::setApplicationDisplayName(u"Sarn Preview"_s);
    QGuiApplication::setOrganizationName(u"Kelm"_s);
    QGuiApplication::setDesktopFileName(u"kelm.sarn.preview"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Shows a preview of a Sarn document."_s);
    parser.addHelpOption();
    const QCommandLineOption pngOption(
        u"png"_s, u"Write the preview's picture as a PNG once it has settled, then quit."_s,
        u"file"_s);
    parser.addOption(pngOption);
    parser.addPositionalArgument(u"file"_s, u"The document."_s);
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText(), 2);
    if (parser.isSet(u"help"_s))
        parser.showHelp(0);
    if (parser.positionalArguments().size() != 1)
        return fail(u"expected one document (see --help)"_s, 2);

    // A termination request (a logout, Ctrl+C) closes the preview in order, as its window does.
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app,
                     &QCoreApplication::quit);

    PreviewWindow preview(sarn::previewViewerResourceRoot());
    if (!preview.create())
        return 1;
    if (parser.isSet(pngOption)) {
        const QString output = parser.value(pngOption);
        QObject::connect(&preview, &PreviewWindow::settled, &app, [&preview, output] {
            const auto write = [&preview, output] {
                if (!writePicture(preview.window(), output)) {
                    fail(u"cannot write %1"_s.arg(output), 1);
                    QCoreApplication::exit(1);
                    return;
                }
                QCoreApplication::quit();
            };
            // The window shows what it is to show once it is on the screen, laid out at its
            // size, with a frame drawn since; the live card once it shows the tool, too.
            const bool live = preview.controller().state() == PreviewController::State::Rendered;
            auto swapped = std::make_shared<int>(0);
            if (QQuickWindow *window = preview.window())
                QObject::connect(window, &QQuickWindow::frameSwapped, &preview,
                                 [swapped] { ++*swapped; });
            auto *poll = new QTimer(&preview);
            QElapsedTimer waited;
            waited.start();
            QObject::connect(
                poll, &QTimer::timeout, &preview, [&preview, poll, waited, write, live, swapped] {
                    QQuickWindow *window = preview.window();
                    bool ready = window && isLaidOut(window) && *swapped > 0;
                    SarnPicturePalette palette;
                    if (ready && live) {
                        palette = sarn::picturePaletteOf(
                            itemPicture(window->grabWindow(), preview.liveItem()));
                        ready = sarn::showsTool(palette);
                    }
                    if (!ready && waited.elapsed() < kFramesLatestMs) {
                        if (window)
                            window->update();
                        return;
                    }
                    poll->stop();
                    if (!ready && live)
                        sarn::logPreview(u"the card shows no tool yet ("_s +
                                         sarn::paletteText(palette) + u"); writing it as it is"_s);
                    else if (!ready)
                        sarn::logPreview(
                            u"the window was not laid out in time; writing it as it is"_s);
                    write();
                });
            poll->start(kFramesPollMs);
        });
    }
    preview.open(QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath());
    return QGuiApplication::exec();
}
