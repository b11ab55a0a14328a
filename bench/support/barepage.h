// The floor the renderer is measured against: the same engine loading the tool's own HTML from a
// file into a bare web view, with nothing of ours around it.
#pragma once

#include "eventloop.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace sarn::bench {

// The tool's own page, as the document carries it.
inline QString toolHtmlOf(const QByteArray &documentBytes)
{
    return QJsonDocument::fromJson(documentBytes).object().value(QStringLiteral("code")).toString();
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

// Milliseconds for a bare web view of the same engine, made in the container at its size, to load
// the page; the view goes with the return.
inline double bareLoad(QQuickItem *container, QQmlEngine &qml, const QUrl &page)
{
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport QtWebEngine\nWebEngineView {\n"
                      "    property int loads: 0\n"
                      "    onLoadingChanged: info => {\n"
                      "        if (info.status === WebEngineView.LoadSucceededStatus) loads++;\n"
                      "    }\n}\n",
                      QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (!item)
        qFatal("no bare view: %s", qPrintable(component.errorString()));
    item->setParentItem(container);
    item->setSize(container->size());
    item->setZ(1000);
    QElapsedTimer timer;
    timer.start();
    item->setProperty("url", page);
    if (!waitFor([&] { return item->property("loads").toInt() > 0; }))
        qFatal("the bare view never loaded");
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace sarn::bench
