// The floor the renderer is measured against: the document's own web export (the one HTML file
// the application's web exporter writes: the tool's frame document with its current values,
// assets and typeface in a sandboxed frame) loaded from a file into a bare web view of the same
// engine, with nothing of ours around it, until the tool's first frame is drawn.
#pragma once

#include "drawnprobe.h"
#include "eventloop.h"

#include <export/webexportrecords.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/rendererview/rendererview.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace sarn::bench {

// The document's web export (HTML, basic mode, free layout) as the page of a coordinator whose
// viewer is loaded builds it; the payload is the renderer's, as the export flow hands it over.
inline QString webExportOf(RendererCoordinator &coordinator, const QByteArray &payload)
{
    if (!waitFor([&] { return coordinator.isViewerLoaded(); }))
        qFatal("the page that builds the web export was never ready");
    const QUuid id = QUuid::createUuid();
    std::optional<SarnWebExportEvent> answer;
    const QMetaObject::Connection connection =
        QObject::connect(&coordinator, &RendererCoordinator::webExportAnswered,
                         [&](const SarnWebExportEvent &answered) {
                             if (answered.id == id)
                                 answer = answered;
                         });
    // The export flow hands the page the payload's JSON itself, not its base64.
    coordinator.requestWebExport(
        id, QByteArray::fromBase64(payload),
        sarn::webExportOptions(SarnWebExportDraft(
            SarnWebExportFormat::Html, SarnWebExportMode::Advanced, SarnWebExportLayout::Free)));
    const bool answeredInTime = waitFor([&] { return answer.has_value(); }, 300000);
    QObject::disconnect(connection);
    if (!answeredInTime)
        qFatal("the web export was never answered");
    const QString html = answer->content;
    if (html.isEmpty())
        qFatal("the web export failed: %s", qPrintable(answer->errorMessage.value_or(QString())));
    return html;
}

// The same, built by a renderer view of its own made in the container for it (its viewer files
// from the resource root), which goes with the return.
inline QString webExportOf(QQuickItem *container, QQmlEngine &qml, const QString &resourceRoot,
                           const QByteArray &payload)
{
    RendererView view(qml, container);
    view.setViewerResourceRoot(resourceRoot);
    return webExportOf(view.coordinator(), payload);
}

// Hands a control value to the tool in a bare view holding a web export, as plainly as a page
// can: a message from the export's own page to its tool frame, which the frame's shim takes.
inline void postControlToBareTool(QQuickItem *bareView, const QString &key, double value)
{
    const QString script =
        QStringLiteral("document.querySelector('iframe').contentWindow.postMessage("
                       "{channel: 'sarn-frame-v1', kind: 'control', key: %1, value: %2}, '*')")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1),
                 QString::number(value, 'g', 17));
    if (!QMetaObject::invokeMethod(bareView, "runJavaScript", Q_ARG(QString, script)))
        qFatal("the bare view took no script");
}

// The floor's page as a file: a page handed over as text is capped at 2 MB, a file is read as a
// browser reads any page.
inline QUrl writeFloorPage(const QTemporaryDir &folder, const QString &name, const QString &html)
{
    QFile file(folder.filePath(name + QStringLiteral(".html")));
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0)
        qFatal("cannot write the floor page of %s", qPrintable(name));
    return QUrl::fromLocalFile(file.fileName());
}

// A bare web view of the same engine, made in the container at its size; it goes with the
// return.
inline std::unique_ptr<QQuickItem> bareView(QQuickItem *container, QQmlEngine &qml)
{
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport QtWebEngine\nWebEngineView {}\n", QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (!item)
        qFatal("no bare view: %s", qPrintable(component.errorString()));
    item->setParentItem(container);
    item->setSize(container->size());
    item->setZ(1000);
    return item;
}

// Where and how a window draws its tool: the canvas's place in the window and its scale there,
// the render size the tool is laid out at (points) and the pixel ratio a custom output asks for.
struct CanvasPlacement
{
    QPointF position;
    QSizeF renderSize;
    double pixelRatio = 1;
    double scale = 1;
};

// The bare view laid out as the window lays out its canvas: its page zoomed to the pixel ratio,
// so the tool lays itself out at the render size and draws as many pixels as in the window, then
// scaled onto the canvas's place.
inline void placeLikeTheCanvas(QQuickItem *view, const CanvasPlacement &placement)
{
    view->setPosition(placement.position);
    view->setSize(placement.renderSize * placement.pixelRatio);
    view->setProperty("zoomFactor", placement.pixelRatio);
    view->setTransformOrigin(QQuickItem::TopLeft);
    view->setScale(placement.scale / placement.pixelRatio);
}

// A bare web view that has loaded the page until the probe inside it saw the tool's first frame
// drawn, and the milliseconds that took (a page without a frame inside is never drawn: use
// bareWarmUp for it); placed as a window's canvas when given.
struct BareLoad
{
    std::unique_ptr<QQuickItem> view;
    double ms = 0;
};

inline BareLoad loadBareUntilDrawn(QQuickItem *container, QQmlEngine &qml, DrawnProbe &probe,
                                   const QUrl &page,
                                   const std::optional<CanvasPlacement> &placement = {})
{
    BareLoad load{bareView(container, qml), 0};
    if (placement)
        placeLikeTheCanvas(load.view.get(), *placement);
    probe.attach(load.view.get());
    const int drawnBefore = probe.drawn();
    QElapsedTimer timer;
    timer.start();
    load.view->setProperty("url", page);
    if (!waitFor([&] { return probe.drawn() > drawnBefore; }, 120000))
        qFatal("the bare view never drew the tool of %s", qPrintable(page.toString()));
    load.ms = double(timer.nsecsElapsed()) / 1e6;
    return load;
}

inline double bareLoad(QQuickItem *container, QQmlEngine &qml, DrawnProbe &probe, const QUrl &page,
                       const std::optional<CanvasPlacement> &placement = {})
{
    return loadBareUntilDrawn(container, qml, probe, page, placement).ms;
}

// The engine's first page pays for its process start; neither side should carry it.
inline void bareWarmUp(QQuickItem *container, QQmlEngine &qml, const QTemporaryDir &folder)
{
    const std::unique_ptr<QQuickItem> item = bareView(container, qml);
    item->setProperty(
        "url", writeFloorPage(folder, QStringLiteral("warm-up"), QStringLiteral("<p>warm up</p>")));
    if (!waitFor([&] {
            return !item->property("loading").toBool() &&
                   item->property("loadProgress").toInt() == 100;
        }))
        qFatal("the bare view never loaded its first page");
}

} // namespace sarn::bench
