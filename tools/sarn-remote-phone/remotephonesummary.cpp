#include "remotephonesummary.h"

#include <document/numbertext.h>

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype shownTextLength = 40;
constexpr qsizetype shownControls = 8;

QString quoted(const QString &text)
{
    const QString shown =
        text.size() > shownTextLength ? text.first(shownTextLength) + u"…"_s : text;
    return u'"' + sarn::terminalSafeText(shown) + u'"';
}

QString valueText(const SarnRemoteControlValue &value)
{
    if (const bool *flag = std::get_if<bool>(&value.value))
        return *flag ? u"true"_s : u"false"_s;
    if (const double *number = std::get_if<double>(&value.value))
        return sarn::numberText(*number);
    return quoted(std::get<QString>(value.value));
}

QString sessionText(const SarnRemoteSessionInfo &session)
{
    return u" session="_s + sarn::terminalSafeText(session.id) + u' ' + quoted(session.title) +
           (session.isDocumentLoaded ? u" loaded"_s : QString());
}

QString viewerText(const SarnRemoteViewerState &viewer)
{
    QString text = u" controls="_s + QString::number(viewer.controls.size());
    QStringList values;
    for (const SarnRemoteControlState &control : viewer.controls) {
        if (values.size() == shownControls) {
            values.append(u"…"_s);
            break;
        }
        values.append(sarn::terminalSafeText(control.key) + u'=' + valueText(control.value));
    }
    if (!values.isEmpty())
        text += u" ("_s + values.join(u", "_s) + u')';
    if (viewer.documentBase64)
        text += u" document="_s + QString::number(viewer.documentBase64->size()) + u" chars"_s;
    if (viewer.assetState)
        text += u" assets="_s + QString::number(viewer.assetState->items.size());
    return text;
}

QString panelText(const SarnRemoteFullControlState &panel)
{
    qsizetype items = 0;
    for (const SarnRemoteFullControlSection &section : panel.sections)
        items += section.items.size();
    return u" panel="_s + quoted(panel.title) + u" sections="_s +
           QString::number(panel.sections.size()) + u" items="_s + QString::number(items);
}

} // namespace

namespace sarn {

QString remotePhoneSummary(const SarnRemoteMessage &message)
{
    QString line = remoteMessageTypeName(message.type);
    if (message.session)
        line += sessionText(*message.session);
    if (message.viewer)
        line += viewerText(*message.viewer);
    if (message.fullControl)
        line += panelText(*message.fullControl);
    if (message.mobileBindings) {
        line += u" bindings="_s + QString::number(message.mobileBindings->size());
        for (const SarnRemoteMobileBinding &binding : *message.mobileBindings)
            line += u' ' + terminalSafeText(binding.inputID) + u"->"_s +
                    terminalSafeText(binding.targetID);
    }
    if (message.errorMessage)
        line += u' ' + quoted(*message.errorMessage);
    return line;
}

QString remotePhoneJsonLine(const SarnRemoteMessage &message)
{
    // The writer escapes the control characters below U+0020 itself.
    return terminalSafeText(
        QString::fromUtf8(QJsonDocument(message.toJson()).toJson(QJsonDocument::Compact)));
}

QString terminalSafeText(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            safe += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            safe += c;
    }
    return safe;
}

} // namespace sarn
