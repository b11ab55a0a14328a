// The full control panel a phone shows (sections of sliders, switches, pickers, buttons,
// colours and text fields) and the edits it sends back.
#pragma once

#include "remotecontrolvalue.h"
#include "remoterecordreader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One choice in an item's options. Its value is plain text, while the item's own value is a
// SarnRemoteControlValue.
struct SarnRemoteFullControlOption
{
    QString id;
    QString label;
    QString value;

    static SarnRemoteFullControlOption fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteFullControlOption &) const = default;
};

enum class SarnRemoteFullControlItemKind { Slider, Toggle, Picker, Button, Color, Text };

// One shape serves all six kinds. Nothing in the type ties a field to a kind, so code that reads
// min or options has to look at kind first.
struct SarnRemoteFullControlItem
{
    QString id;
    QString label;
    SarnRemoteFullControlItemKind kind = SarnRemoteFullControlItemKind::Slider;
    SarnRemoteControlValue value;
    // An unset bound differs from a bound of 0, so test the optional before using it.
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;
    std::optional<QString> unit;
    QList<SarnRemoteFullControlOption> options;
    bool isEnabled = true;

    static SarnRemoteFullControlItem fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteFullControlItem &) const = default;
};

struct SarnRemoteFullControlSection
{
    QString id;
    QString title;
    std::optional<QString> subtitle;
    bool isExpanded = false;
    QList<SarnRemoteFullControlItem> items;

    static SarnRemoteFullControlSection fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteFullControlSection &) const = default;
};

// The whole panel as one tree of values. The defaulted comparison goes through every section and
// item and includes revision, so the same panel under revisions 4 and 5 compares unequal.
struct SarnRemoteFullControlState
{
    QString sessionID;
    QString title;
    qint64 revision = 1;
    QList<SarnRemoteFullControlSection> sections;

    static SarnRemoteFullControlState fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteFullControlState &) const = default;
};

enum class SarnRemoteFullControlEventKind { SetValue, SetExpanded, Trigger };

// One edit, carried as the fullControlEvent payload of SarnRemoteMessage. The section identifier
// is a plain field, but control, value and expansion may be unset and need a test before use.
struct SarnRemoteFullControlEvent
{
    SarnRemoteFullControlEventKind kind = SarnRemoteFullControlEventKind::SetValue;
    QString sectionID;
    std::optional<QString> controlID;
    std::optional<SarnRemoteControlValue> value;
    // Has three states: unset, false and true. Testing the optional itself only tells whether it
    // is set; dereference it for the flag.
    std::optional<bool> isExpanded;
    QString clientID;
    QDateTime sentAt;

    static SarnRemoteFullControlEvent fromJson(const SarnRemoteRecordReader &json);
    QJsonObject toJson() const;
    bool operator==(const SarnRemoteFullControlEvent &) const = default;
};

namespace sarn {

QString remoteFullControlItemKindName(SarnRemoteFullControlItemKind kind);
// The optional leaves room for a name that matches no kind, so check it before dereferencing.
std::optional<SarnRemoteFullControlItemKind> remoteFullControlItemKindNamed(QStringView name);
QString remoteFullControlEventKindName(SarnRemoteFullControlEventKind kind);
std::optional<SarnRemoteFullControlEventKind> remoteFullControlEventKindNamed(QStringView name);

} // namespace sarn
