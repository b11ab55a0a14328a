#include "remotefullcontrol.h"

#include <QJsonArray>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

template<class Record>
QJsonArray remoteFullControlArray(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

template<class Value>
void insertPresent(QJsonObject &json, const QString &key, const std::optional<Value> &value)
{
    if (value)
        json.insert(key, *value);
}

constexpr std::array itemKindNames{
    std::pair{SarnRemoteFullControlItemKind::Slider, QStringView(u"slider")},
    std::pair{SarnRemoteFullControlItemKind::Toggle, QStringView(u"toggle")},
    std::pair{SarnRemoteFullControlItemKind::Picker, QStringView(u"picker")},
    std::pair{SarnRemoteFullControlItemKind::Button, QStringView(u"button")},
    std::pair{SarnRemoteFullControlItemKind::Color, QStringView(u"color")},
    std::pair{SarnRemoteFullControlItemKind::Text, QStringView(u"text")},
};

constexpr std::array eventKindNames{
    std::pair{SarnRemoteFullControlEventKind::SetValue, QStringView(u"setValue")},
    std::pair{SarnRemoteFullControlEventKind::SetExpanded, QStringView(u"setExpanded")},
    std::pair{SarnRemoteFullControlEventKind::Trigger, QStringView(u"trigger")},
};

} // namespace

SarnRemoteFullControlOption
SarnRemoteFullControlOption::fromJson(const SarnRemoteRecordReader &json)
{
    return {json.text(u"id"), json.text(u"label"), json.text(u"value")};
}

QJsonObject SarnRemoteFullControlOption::toJson() const
{
    return {{u"id"_s, id}, {u"label"_s, label}, {u"value"_s, value}};
}

SarnRemoteFullControlItem SarnRemoteFullControlItem::fromJson(const SarnRemoteRecordReader &json)
{
    SarnRemoteFullControlItem item;
    item.id = json.text(u"id");
    item.label = json.text(u"label");
    const auto kind = sarn::remoteFullControlItemKindNamed(json.text(u"kind"));
    if (!kind)
        json.fail(u"kind");
    item.kind = *kind;
    item.value = SarnRemoteControlValue::fromJson(json.member(u"value"));
    item.min = json.optionalNumber(u"min");
    item.max = json.optionalNumber(u"max");
    item.step = json.optionalNumber(u"step");
    item.unit = json.optionalText(u"unit");
    item.options = json.list<SarnRemoteFullControlOption>(u"options");
    item.isEnabled = json.flag(u"isEnabled");
    return item;
}

QJsonObject SarnRemoteFullControlItem::toJson() const
{
    QJsonObject json{{u"id"_s, id},
                     {u"label"_s, label},
                     {u"kind"_s, sarn::remoteFullControlItemKindName(kind)},
                     {u"value"_s, value.toJson()},
                     {u"options"_s, remoteFullControlArray(options)},
                     {u"isEnabled"_s, isEnabled}};
    insertPresent(json, u"min"_s, min);
    insertPresent(json, u"max"_s, max);
    insertPresent(json, u"step"_s, step);
    insertPresent(json, u"unit"_s, unit);
    return json;
}

SarnRemoteFullControlSection
SarnRemoteFullControlSection::fromJson(const SarnRemoteRecordReader &json)
{
    SarnRemoteFullControlSection section;
    section.id = json.text(u"id");
    section.title = json.text(u"title");
    section.subtitle = json.optionalText(u"subtitle");
    section.isExpanded = json.flag(u"isExpanded");
    section.items = json.list<SarnRemoteFullControlItem>(u"items");
    return section;
}

QJsonObject SarnRemoteFullControlSection::toJson() const
{
    QJsonObject json{{u"id"_s, id},
                     {u"title"_s, title},
                     {u"isExpanded"_s, isExpanded},
                     {u"items"_s, remoteFullControlArray(items)}};
    insertPresent(json, u"subtitle"_s, subtitle);
    return json;
}

SarnRemoteFullControlState SarnRemoteFullControlState::fromJson(const SarnRemoteRecordReader &json)
{
    SarnRemoteFullControlState state;
    state.sessionID = json.text(u"sessionID");
    state.title = json.text(u"title");
    state.revision = json.integer(u"revision");
    state.sections = json.list<SarnRemoteFullControlSection>(u"sections");
    return state;
}

QJsonObject SarnRemoteFullControlState::toJson() const
{
    return {{u"sessionID"_s, sessionID},
            {u"title"_s, title},
            {u"revision"_s, revision},
            {u"sections"_s, remoteFullControlArray(sections)}};
}

SarnRemoteFullControlEvent SarnRemoteFullControlEvent::fromJson(const SarnRemoteRecordReader &json)
{
    SarnRemoteFullControlEvent event;
    const auto kind = sarn::remoteFullControlEventKindNamed(json.text(u"kind"));
    if (!kind)
        json.fail(u"kind");
    event.kind = *kind;
    event.sectionID = json.text(u"sectionID");
    event.controlID = json.optionalText(u"controlID");
    // null reads as no value, and so does an object or an array: no control holds one.
    const QJsonValue value = json.present(u"value");
    if (value.isBool() || value.isDouble() || value.isString())
        event.value = SarnRemoteControlValue::fromJson(value);
    event.isExpanded = json.optionalFlag(u"isExpanded");
    event.clientID = json.text(u"clientID");
    event.sentAt = json.date(u"sentAt");
    return event;
}

QJsonObject SarnRemoteFullControlEvent::toJson() const
{
    QJsonObject json{{u"kind"_s, sarn::remoteFullControlEventKindName(kind)},
                     {u"sectionID"_s, sectionID},
                     {u"clientID"_s, clientID},
                     {u"sentAt"_s, sarn::remoteDateText(sentAt)}};
    insertPresent(json, u"controlID"_s, controlID);
    if (value)
        json.insert(u"value"_s, value->toJson());
    insertPresent(json, u"isExpanded"_s, isExpanded);
    return json;
}

namespace sarn {

QString remoteFullControlItemKindName(SarnRemoteFullControlItemKind kind)
{
    for (const auto &[each, name] : itemKindNames)
        if (each == kind)
            return name.toString();
    return {};
}

std::optional<SarnRemoteFullControlItemKind> remoteFullControlItemKindNamed(QStringView name)
{
    for (const auto &[kind, each] : itemKindNames)
        if (each == name)
            return kind;
    return std::nullopt;
}

QString remoteFullControlEventKindName(SarnRemoteFullControlEventKind kind)
{
    for (const auto &[each, name] : eventKindNames)
        if (each == kind)
            return name.toString();
    return {};
}

std::optional<SarnRemoteFullControlEventKind> remoteFullControlEventKindNamed(QStringView name)
{
    for (const auto &[kind, each] : eventKindNames)
        if (each == name)
            return kind;
    return std::nullopt;
}

} // namespace sarn
