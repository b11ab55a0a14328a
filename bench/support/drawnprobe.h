// The event both sides of an open or a control change stop at, seen from inside the tool's own
// frame: a script the engine puts into every frame before the frame's first line runs (the
// application's and the floor's views alike), which says on the console when the tool's first
// frame has been drawn (the frame document loaded, every picture the tool asked for read, the
// fonts ready, then the frame those were drawn in has gone out: the next animation frame after
// the one the tool drew in), and, for a control change, when the tool's own code has taken the
// value and the frame it drew with it has gone out. The viewer page's own document and the
// export's outer page are left alone: only a frame inside a page is the tool's.
#pragma once

#include "eventloop.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace sarn::bench {

inline const char *drawnProbeSource()
{
    return R"JS((function () {
  if (self === top) return;
  var nativeFrame = self.requestAnimationFrame.bind(self);
  var say = console.log.bind(console);
  // After the frame in which the tool draws next, once that frame has gone out.
  function afterToolsNextFrame(report) { nativeFrame(function () { nativeFrame(report); }); }
  var loaded = false, pictures = 0, told = false;
  function maybeDrawn() {
    if (told || !loaded || pictures > 0) return;
    told = true;
    var fonts = self.document.fonts ? self.document.fonts.ready : Promise.resolve();
    fonts.then(function () { afterToolsNextFrame(function () { say('sarn-bench-drawn'); }); });
  }
  // A picture the tool loads itself (new Image()) is drawn in a later frame than the load's.
  var source = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
  Object.defineProperty(HTMLImageElement.prototype, 'src', {
    configurable: true, enumerable: source.enumerable,
    get: function () { return source.get.call(this); },
    set: function (value) {
      if (!told) {
        pictures++;
        var image = this, settled = false;
        var done = function () {
          if (settled) return;
          settled = true;
          pictures--;
          maybeDrawn();
        };
        image.addEventListener('load', done);
        image.addEventListener('error', done);
      }
      source.set.call(this, value);
    },
  });
  self.addEventListener('load', function () { loaded = true; maybeDrawn(); });
  // Registered before the tool's frame shim: the shim hands the value to the tool's code in the
  // same dispatch, and the tool draws with it in its next animation frame.
  self.addEventListener('message', function (event) {
    var data = event.data;
    if (!data || typeof data !== 'object' || data.channel !== 'sarn-frame-v1' ||
        data.kind !== 'control') return;
    var text = String(data.key) + '=' + JSON.stringify(data.value);
    afterToolsNextFrame(function () { say('sarn-bench-applied ' + text.slice(0, 200)); });
  });
})();)JS";
}

// The probe's reports from every web view it was put into, counted together so a page the
// application drops does not take its counts with it: how many first frames drawn and control
// values applied, and the last value applied ("key=json").
class DrawnProbe
{
public:
    explicit DrawnProbe(QQmlEngine &qml)
        : m_qml(qml)
    {
        QQmlComponent component(&qml);
        component.setData("import QtQml\nQtObject {\n    property int drawn: 0\n"
                          "    property int applied: 0\n    property string lastApplied: ''\n}\n",
                          QUrl());
        m_tally.reset(component.create());
        if (!m_tally)
            qFatal("no probe tally: %s", qPrintable(component.errorString()));
    }

    // Puts the probe into the view, once (and again if its owner cleared the view's scripts
    // since); its listener lives as long as the view.
    void attach(QQuickItem *view)
    {
        auto *watch = qvariant_cast<QObject *>(view->property("sarnBenchProbe"));
        if (!watch) {
            QQmlComponent component(&m_qml);
            component.setData(
                "import QtQuick\nimport QtWebEngine\nConnections {\n"
                "    property QtObject tally\n"
                "    property int applied: 0\n"
                "    function installed() {\n"
                "        return target.userScripts.find('sarn-bench-probe').length > 0;\n"
                "    }\n"
                "    function install(source) {\n"
                "        var script = WebEngine.script();\n"
                "        script.name = 'sarn-bench-probe';\n"
                "        script.sourceCode = source;\n"
                "        script.injectionPoint = WebEngineScript.DocumentCreation;\n"
                "        script.worldId = WebEngineScript.MainWorld;\n"
                "        script.runsOnSubFrames = true;\n"
                "        target.userScripts.insert(script);\n"
                "    }\n"
                "    function onJavaScriptConsoleMessage(level, message, line, source) {\n"
                "        if (message === 'sarn-bench-drawn') tally.drawn++;\n"
                "        else if (message.startsWith('sarn-bench-applied ')) {\n"
                "            tally.lastApplied = message.slice(19);\n"
                "            tally.applied++;\n"
                "            applied++;\n"
                "        }\n"
                "    }\n"
                "}\n",
                QUrl());
            watch = component.createWithInitialProperties(
                {{QStringLiteral("target"), QVariant::fromValue<QObject *>(view)},
                 {QStringLiteral("tally"), QVariant::fromValue<QObject *>(m_tally.get())}});
            if (!watch)
                qFatal("no probe: %s", qPrintable(component.errorString()));
            watch->setParent(view);
            view->setProperty("sarnBenchProbe", QVariant::fromValue(watch));
        }
        QVariant installed;
        QMetaObject::invokeMethod(watch, "installed", Q_RETURN_ARG(QVariant, installed));
        if (installed.toBool())
            return;
        QMetaObject::invokeMethod(watch, "install",
                                  Q_ARG(QVariant, QString::fromUtf8(drawnProbeSource())));
        QMetaObject::invokeMethod(watch, "installed", Q_RETURN_ARG(QVariant, installed));
        if (!installed.toBool())
            qFatal("the probe could not be put into the view");
    }

    // The item and its child items that are web views: the renderer keeps its pages (the shown
    // one and a spare) side by side in one container. Called while waiting, it also reaches a
    // page the renderer makes meanwhile, long before that page has a tool frame; it looks no
    // deeper, so a wait's every turn stays cheap.
    void attachAmong(QQuickItem *container)
    {
        if (container->inherits("QQuickWebEngineView"))
            attach(container);
        for (QQuickItem *child : container->childItems())
            if (child->inherits("QQuickWebEngineView"))
                attach(child);
    }

    // The control values applied in one view's tool frame (0 before the probe is in it).
    static int appliedIn(const QQuickItem *view)
    {
        const auto *watch = qvariant_cast<QObject *>(view->property("sarnBenchProbe"));
        return watch ? watch->property("applied").toInt() : 0;
    }

    int drawn() const { return m_tally->property("drawn").toInt(); }
    int applied() const { return m_tally->property("applied").toInt(); }
    QString lastApplied() const { return m_tally->property("lastApplied").toString(); }

private:
    QQmlEngine &m_qml;
    std::unique_ptr<QObject> m_tally;
};

} // namespace sarn::bench
