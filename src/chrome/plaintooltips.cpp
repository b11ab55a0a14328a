/*
 * Switches an engine's shared tool tip to plain text by running a small piece of QML in that
 * engine. The probe item does its work while it is created, and its property reports the outcome;
 * the item is then destroyed, but the change stays on the tool tip.
 */
#include "plaintooltips.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace sarn {

bool usePlainToolTips(QQmlEngine &engine)
{
    // The instance is the engine's, reached through any item of it.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "import QtQuick.Controls\n"
                      "Item {\n"
                      "    property bool plain: false\n"
                      "    Component.onCompleted: {\n"
                      "        const text = ToolTip.toolTip ? ToolTip.toolTip.contentItem : null\n"
                      "        if (!text || text.textFormat === undefined)\n"
                      "            return\n"
                      "        text.textFormat = Text.PlainText\n"
                      "        plain = text.textFormat === Text.PlainText\n"
                      "    }\n"
                      "}\n",
                      QUrl());
    const std::unique_ptr<QObject> probe(component.create());
    // A null probe means the QML could not be created. A probe that stopped early also counts as
    // failure, though errorString may then be empty.
    const bool plain = probe && probe->property("plain").toBool();
    if (!plain)
        qWarning().noquote() << "the tool tips could not be made plain:" << component.errorString();
    return plain;
}

} // namespace sarn
