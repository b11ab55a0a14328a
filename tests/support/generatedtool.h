// Large tools made from a bundled sample: its active version gets a tool schema of many generated
// controls in one card (sliders, switches, colours, menus, texts and numbers in turn), or one menu
// control of very many options. The tool's own page ignores the keys it does not know.
#pragma once

#include <document/jsontext.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <iterator>
#include <optional>

namespace sarn::test {

// The card every generated control is in.
inline QString generatedGroupName()
{
    return QStringLiteral("Generated");
}

// The key of the generated control at the 0-based position.
inline QString generatedControlKey(int position)
{
    return QStringLiteral("generated_%1").arg(position + 1);
}

inline QJsonObject generatedControl(int position)
{
    static const char *const types[] = {"slider", "toggle", "color", "dropdown", "text", "number"};
    const QString type = QString::fromLatin1(types[position % std::size(types)]);
    QJsonObject control{
        {QStringLiteral("key"), generatedControlKey(position)},
        {QStringLiteral("type"), type},
        {QStringLiteral("label"), QStringLiteral("Generated %1").arg(position + 1)},
        {QStringLiteral("group"), generatedGroupName()},
    };
    if (type == u"slider" || type == u"number") {
        control.insert(QStringLiteral("min"), 0);
        control.insert(QStringLiteral("max"), 10);
        control.insert(QStringLiteral("step"), 0.5);
    } else if (type == u"dropdown") {
        control.insert(
            QStringLiteral("options"),
            QJsonArray{QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high")});
    }
    return control;
}

// One menu control whose options are "option 1" … "option N".
inline QJsonObject generatedMenu(int optionCount)
{
    QJsonArray options;
    for (int i = 1; i <= optionCount; ++i)
        options.append(QStringLiteral("option %1").arg(i));
    return {
        {QStringLiteral("key"), generatedControlKey(0)},
        {QStringLiteral("type"), QStringLiteral("dropdown")},
        {QStringLiteral("label"), QStringLiteral("Many options")},
        {QStringLiteral("group"), generatedGroupName()},
        {QStringLiteral("options"), options},
    };
}

// The sample's text with the given controls appended to the tool schema that its page (each
// version's, for a sample with versions) declares in its metadata script.
inline QByteArray sampleWithControls(const QString &samplePath, const QJsonArray &controls)
{
    QFile file(samplePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample %s", qPrintable(samplePath));
    QJsonObject root = sarn::parseJson(file.readAll()).toObject();
    static const QRegularExpression metadataScript(
        QStringLiteral(R"((<script[^>]*id="sarn-metadata"[^>]*>)([\s\S]*?)(</script>))"));
    const auto withControls = [&](QString code) {
        const QRegularExpressionMatch match = metadataScript.match(code);
        if (!match.hasMatch())
            qFatal("the sample's page declares no metadata");
        QJsonObject metadata = sarn::parseJson(match.captured(2)).toObject();
        QJsonObject schema = metadata.value(QStringLiteral("toolSchema")).toObject();
        QJsonArray list = schema.value(QStringLiteral("controls")).toArray();
        for (const QJsonValue &control : controls)
            list.append(control);
        schema.insert(QStringLiteral("controls"), list);
        metadata.insert(QStringLiteral("toolSchema"), schema);
        code.replace(match.capturedStart(2), match.capturedLength(2),
                     sarn::compactJsonText(metadata).value_or(QString()));
        return code;
    };
    if (root.contains(QStringLiteral("code")))
        root.insert(QStringLiteral("code"),
                    withControls(root.value(QStringLiteral("code")).toString()));
    QJsonArray history = root.value(QStringLiteral("history")).toArray();
    for (qsizetype i = 0; i < history.size(); ++i) {
        QJsonObject version = history.at(i).toObject();
        version.insert(QStringLiteral("code"),
                       withControls(version.value(QStringLiteral("code")).toString()));
        history.replace(i, version);
    }
    if (!history.isEmpty())
        root.insert(QStringLiteral("history"), history);
    const std::optional<QByteArray> text = sarn::documentJsonBytes(root);
    if (!text)
        qFatal("the generated tool could not be written");
    return *text;
}

// The sample with the given number of generated controls.
inline QByteArray sampleWithGeneratedControls(const QString &samplePath, int controlCount)
{
    QJsonArray controls;
    for (int i = 0; i < controlCount; ++i)
        controls.append(generatedControl(i));
    return sampleWithControls(samplePath, controls);
}

// The sample with one menu control of the given number of options.
inline QByteArray sampleWithGeneratedMenu(const QString &samplePath, int optionCount)
{
    return sampleWithControls(samplePath, QJsonArray{generatedMenu(optionCount)});
}

} // namespace sarn::test
