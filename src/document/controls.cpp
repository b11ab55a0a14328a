#include "controls.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "texttools.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isToggleWord(const QString &lowered)
{
    return lowered == u"toggle" || lowered == u"checkbox" || lowered == u"boolean";
}

// A list's texts (trimmed, empty ones kept) and numbers as decimal text; other elements skipped.
QStringList listTexts(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &element : array) {
        if (element.isString() || element.isDouble() || element.isBool())
            texts.append(*sarn::jsonStringValue(element));
    }
    return texts;
}

} // namespace

SarnControlValue SarnControlValue::fromBool(bool flag)
{
    SarnControlValue value;
    value.payload = flag;
    return value;
}

SarnControlValue SarnControlValue::fromNumber(double number)
{
    SarnControlValue value;
    value.payload = number;
    return value;
}

SarnControlValue SarnControlValue::fromText(const QString &text)
{
    SarnControlValue value;
    value.payload = text;
    return value;
}

SarnControlValue SarnControlValue::fromJsonValue(const QJsonValue &value,
                                                 const std::optional<QString> &type)
{
    if (isToggleWord(type.value_or(QString()).toLower()))
        return fromBool(sarn::isTruthy(value));
    if (value.isBool())
        return fromNumber(value.toBool() ? 1.0 : 0.0);
    if (value.isDouble())
        return fromNumber(value.toDouble());
    if (value.isString())
        return fromText(value.toString());
    return fromText(QString());
}

SarnControlValue::Kind SarnControlValue::kind() const
{
    if (std::holds_alternative<bool>(payload))
        return Kind::Bool;
    if (std::holds_alternative<double>(payload))
        return Kind::Number;
    return Kind::Text;
}

std::optional<bool> SarnControlValue::boolValue() const
{
    if (const bool *flag = std::get_if<bool>(&payload))
        return *flag;
    return std::nullopt;
}

std::optional<double> SarnControlValue::numberValue() const
{
    if (const double *number = std::get_if<double>(&payload))
        return *number;
    return std::nullopt;
}

std::optional<QString> SarnControlValue::textValue() const
{
    if (const QString *text = std::get_if<QString>(&payload))
        return *text;
    return std::nullopt;
}

QString SarnControlValue::displayText() const
{
    if (const bool *flag = std::get_if<bool>(&payload))
        return *flag ? u"true"_s : u"false"_s;
    if (const double *number = std::get_if<double>(&payload))
        return sarn::formatControlNumber(*number);
    return std::get<QString>(payload);
}

QString SarnControlValue::javaScriptLiteral() const
{
    if (const bool *flag = std::get_if<bool>(&payload))
        return *flag ? u"true"_s : u"false"_s;
    if (const double *number = std::get_if<double>(&payload))
        return sarn::scriptNumberLiteral(*number);
    return sarn::jsonStringLiteral(std::get<QString>(payload));
}

QJsonValue SarnControlValue::jsonValue() const
{
    if (const bool *flag = std::get_if<bool>(&payload))
        return *flag;
    if (const double *number = std::get_if<double>(&payload))
        return std::isfinite(*number) ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
    return std::get<QString>(payload);
}

SarnControl SarnControl::fromCfgEntry(const QString &cfgKey, const QJsonObject &entry)
{
    const auto text = [&](const QString &name) { return sarn::jsonStringValue(entry.value(name)); };
    const auto number = [&](const QString &name) {
        return sarn::jsonDoubleValue(entry.value(name));
    };
    const auto typeWord = text(u"type"_s);

    SarnControl control;
    control.key = cfgKey;
    // Only a missing label falls back to the key; a blank one stays blank.
    control.label = text(u"label"_s).value_or(cfgKey);
    control.type = typeWord.value_or(u"slider"_s);
    control.group = text(u"group"_s).value_or(u"General"_s);
    control.value = SarnControlValue::fromJsonValue(entry.value(u"value"_s), typeWord);
    control.min = number(u"min"_s);
    control.max = number(u"max"_s);
    control.step = number(u"step"_s);
    control.unit = text(u"unit"_s);
    control.options = listTexts(entry.value(u"options"_s).toArray());
    control.isMultiline = sarn::isMultilineControlType(typeWord);
    return control;
}

bool SarnControl::isAsset() const
{
    return type.toLower() == u"asset";
}

bool SarnControl::isButton() const
{
    return type.toLower() == u"button";
}

bool SarnControl::isSlider() const
{
    const QString t = type.toLower();
    return t == u"slider" || t == u"number" || t == u"range" ||
           value.kind() == SarnControlValue::Kind::Number;
}

bool SarnControl::isToggle() const
{
    const QString t = type.toLower();
    if (isToggleWord(t))
        return true;
    const bool otherRow = t == u"slider" || t == u"number" || t == u"range" || t == u"color" ||
                          t == u"select" || t == u"dropdown" || t == u"choice";
    return value.kind() == SarnControlValue::Kind::Bool && !otherRow;
}

bool SarnControl::isColor() const
{
    return type.toLower() == u"color";
}

bool SarnControl::isSelect() const
{
    const QString t = type.toLower();
    return !options.isEmpty() || t == u"select" || t == u"dropdown" || t == u"choice";
}

SarnControlRowKind SarnControl::rowKind() const
{
    if (isAsset())
        return SarnControlRowKind::Asset;
    if (isButton())
        return SarnControlRowKind::Button;
    if (isToggle())
        return SarnControlRowKind::Toggle;
    if (isSelect())
        return SarnControlRowKind::Select;
    if (isColor())
        return SarnControlRowKind::Color;
    if (isSlider())
        return SarnControlRowKind::Slider;
    return SarnControlRowKind::Text;
}

SarnControl SarnControl::withLabel(const QString &newLabel) const
{
    SarnControl copy = *this;
    copy.label = newLabel;
    return copy;
}

SarnControl SarnControl::updated(const std::optional<SarnAssetFieldState> &field) const
{
    if (!isAsset())
        return *this;
    SarnControl copy = *this;
    if (!field) {
        copy.value = SarnControlValue::fromText(u"0"_s);
        copy.assetItems.clear();
        return copy;
    }
    copy.value = SarnControlValue::fromText(QString::number(field->items.size()));
    copy.assetKind = field->kind;
    if (field->role)
        copy.assetRole = field->role;
    copy.assetItems = field->items;
    return copy;
}

namespace sarn {

std::optional<QString> normalizedControlType(const std::optional<QString> &word)
{
    if (!word)
        return std::nullopt;
    const QString w = word->trimmed().toLower();
    if (w == u"slider" || w == u"range")
        return u"slider"_s;
    if (w == u"number" || w == u"color" || w == u"asset" || w == u"button")
        return w;
    if (w == u"text" || w == u"textarea")
        return u"text"_s;
    if (w == u"select" || w == u"dropdown" || w == u"choice" || w == u"segmented")
        return u"dropdown"_s;
    if (isToggleWord(w))
        return u"toggle"_s;
    return std::nullopt;
}

bool isMultilineControlType(const std::optional<QString> &word)
{
    return word && word->trimmed().toLower() == u"textarea";
}

namespace {

bool isKeyCharacter(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
           (code >= u'0' && code <= u'9') || code == u'_' || code == u'-';
}

// ASCII text with no run of spaces, no other white space and none at either end: what the
// cleaning below leaves as it is. Tools of thousands of controls are read on every open and
// schema report, and nearly every label is such a text.
bool isCleanText(const QString &text)
{
    if (text.isEmpty() || text.front() == u' ' || text.back() == u' ')
        return false;
    char16_t before = 0;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code > 0x7e || (code < 0x20) || (code == u' ' && before == u' '))
            return false;
        before = code;
    }
    return true;
}

} // namespace

QString normalizedControlKey(const QString &text)
{
    if (!text.isEmpty() && text.front() != u'_' && text.back() != u'_' &&
        std::all_of(text.cbegin(), text.cend(), isKeyCharacter))
        return text;
    static const QRegularExpression outside(u"[^A-Za-z0-9_-]+"_s);
    QString key = text.trimmed();
    key.replace(outside, u"_"_s);
    qsizetype begin = 0;
    qsizetype end = key.size();
    while (begin < end && key.at(begin) == u'_')
        ++begin;
    while (end > begin && key.at(end - 1) == u'_')
        --end;
    return key.sliced(begin, end - begin);
}

QString clampedControlText(const std::optional<QString> &text, const QString &fallback,
                           qsizetype maxLength)
{
    QString cleaned = text.value_or(fallback);
    if (isCleanText(cleaned))
        return firstCharacters(cleaned, maxLength);
    static const QRegularExpression spaces(u"\\s+"_s,
                                           QRegularExpression::UseUnicodePropertiesOption);
    cleaned.replace(spaces, u" "_s);
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        cleaned = fallback;
    return firstCharacters(cleaned, maxLength);
}

QStringList controlStringList(const QJsonValue &value)
{
    if (value.isArray())
        return listTexts(value.toArray());
    QStringList pieces;
    const auto text = jsonStringValue(value);
    if (!text)
        return pieces;
    for (const QString &piece : text->split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

QString normalizedAssetKind(const std::optional<QString> &word)
{
    const QString w = word.value_or(QString()).trimmed().toLower();
    if (w == u"image-set" || w == u"multi-image")
        return u"image-set"_s;
    if (w == u"audio" || w == u"video" || w == u"svg")
        return w;
    if (w == u"model3d" || w == u"model-3d" || w == u"3d-model")
        return u"model3d"_s;
    return u"image"_s;
}

void addMissingControlValues(QMap<QString, SarnControlValue> &values,
                             const QList<SarnControl> &controls)
{
    for (const SarnControl &control : controls) {
        if (!values.contains(control.key))
            values.insert(control.key, control.value);
    }
}

} // namespace sarn
