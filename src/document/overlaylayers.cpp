#include "overlaylayers.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "overlaystate.h"
#include "uniquenames.h"

#include <QCborValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace overlaylists {

namespace {

constexpr double kMaxCornerRadius = 10000;

// Equal in the written form: numbers must agree in integer-ness too.
bool sameJson(const QJsonValue &a, const QJsonValue &b)
{
    if (a.type() != b.type())
        return false;
    if (a.isDouble()) {
        const QCborValue x = QCborValue::fromJsonValue(a);
        const QCborValue y = QCborValue::fromJsonValue(b);
        if (x.isInteger() != y.isInteger())
            return false;
        return x.isInteger() ? x.toInteger() == y.toInteger() : x.toDouble() == y.toDouble();
    }
    return a == b;
}

// Writes the value unless the item already holds exactly it, so unchanged items keep sharing.
void put(QJsonObject &item, const QString &key, const QJsonValue &value, bool &changed)
{
    if (sameJson(item.value(key), value))
        return;
    item.insert(key, value);
    changed = true;
}

double clampedCornerRadius(double radius)
{
    radius = std::min(radius, kMaxCornerRadius);
    return radius < 0 ? 0.0 : radius;
}

// Only a boolean or the number 0 or 1 is read; anything else shows the layer.
bool visibleFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && value.toDouble() == 0)
        return false;
    return true;
}

QJsonObject normalizedImageOverlay(QJsonObject item, bool &changed)
{
    put(item, u"locked"_s, isTruthy(item.value(u"locked")), changed);
    const double radius = finiteNumber(item.value(u"cornerRadius")).value_or(0.0);
    put(item, u"cornerRadius"_s, canonicalNumber(clampedCornerRadius(radius)), changed);
    return item;
}

// Ids the instances ask for: the first original (or first item with the id "sarn-layer") owns
// "sarn-layer"; any other claimant falls back to its own id or a generated one.
QStringList wantedInstanceIDs(const QJsonArray &items)
{
    const QString &sarnLayer = SarnOverlayState::sarnLayerID();
    QStringList wanted;
    wanted.reserve(items.size());
    bool originalTaken = false;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QJsonObject item = items.at(index).toObject();
        const auto own = nonEmptyText(item.value(u"id"));
        const bool claimsOriginal = isTruthy(item.value(u"original")) || own == sarnLayer;
        if (claimsOriginal && !originalTaken) {
            originalTaken = true;
            wanted.append(sarnLayer);
        } else if (own && *own != sarnLayer) {
            wanted.append(*own);
        } else {
            wanted.append(u"sarn-instance-"_s + QString::number(index + 1));
        }
    }
    return wanted;
}

// The normal value of every key an instance always holds, sorted by key as the writer orders them.
// Texts and flags are kept as they are: a JSON value would copy each text twice more.
using InstanceValue = std::variant<QString, bool, QJsonValue>;
using InstanceFields = std::array<std::pair<QString, InstanceValue>, 14>;

QJsonValue jsonValue(const InstanceValue &value)
{
    return std::visit([](const auto &held) { return QJsonValue(held); }, value);
}

InstanceFields instanceFields(const QJsonObject &item, const QString &id, qsizetype position)
{
    const bool original = id == SarnOverlayState::sarnLayerID();
    const auto number = [&item](const QString &key, double fallback) {
        return canonicalNumber(finiteNumber(item.value(key)).value_or(fallback));
    };
    const double radius = finiteNumber(item.value(u"cornerRadius")).value_or(0.0);
    const double opacity = std::min(finiteNumber(item.value(u"opacity")).value_or(1.0), 1.0);
    const QString fallbackName =
        original ? u"sarn layer"_s : u"sarn copy "_s + QString::number(position);
    return {{
        {u"blendMode"_s, nonEmptyText(item.value(u"blendMode")).value_or(u"normal"_s)},
        {u"cornerRadius"_s, canonicalNumber(clampedCornerRadius(radius))},
        {u"id"_s, id},
        {u"locked"_s, isTruthy(item.value(u"locked"))},
        {u"name"_s, nonEmptyText(item.value(u"name")).value_or(fallbackName)},
        {u"opacity"_s, canonicalNumber(opacity < 0 ? 0.0 : opacity)},
        {u"original"_s, original},
        {u"panX"_s, number(u"panX"_s, 0)},
        {u"panY"_s, number(u"panY"_s, 0)},
        {u"rotation"_s, number(u"rotation"_s, 0)},
        {u"scaleX"_s, number(u"scaleX"_s, 1)},
        {u"scaleY"_s, number(u"scaleY"_s, 1)},
        {u"visible"_s, visibleFlag(item.value(u"visible"))},
        {u"zoomLevel"_s, number(u"zoomLevel"_s, 1)},
    }};
}

QJsonObject normalizedInstance(QJsonObject item, const InstanceFields &fields, bool &changed)
{
    for (const auto &[key, value] : fields)
        put(item, key, jsonValue(value), changed);
    return item;
}

// Appends the compact written form of a value; plain texts, flags and integers directly, since
// a list of many instances is mostly these, anything else through the writer. False when the
// writer refuses the value.
bool appendWritten(QString &out, const InstanceValue &field)
{
    if (const bool *flag = std::get_if<bool>(&field)) {
        out += *flag ? u"true"_s : u"false"_s;
        return true;
    }
    if (const QString *text = std::get_if<QString>(&field)) {
        const bool plain = std::all_of(text->cbegin(), text->cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\';
        });
        if (plain) {
            out += u'"';
            out += *text;
            out += u'"';
            return true;
        }
    } else if (const QJsonValue *value = std::get_if<QJsonValue>(&field); value->isDouble()) {
        const QCborValue number = QCborValue::fromJsonValue(*value);
        if (number.isInteger()) {
            out += QString::number(number.toInteger());
            return true;
        }
    }
    const auto written =
        compactJsonText(QJsonArray{canonicalJson(jsonValue(field), NonFinite::Keep)});
    if (!written)
        return false;
    out += QStringView(*written).sliced(1, written->size() - 2);
    return true;
}

// Whether the item holds no key beyond those every instance holds.
bool onlyInstanceFields(const QJsonObject &item, const InstanceFields &fields)
{
    const auto held = std::count_if(fields.cbegin(), fields.cend(), [&item](const auto &field) {
        return item.contains(field.first);
    });
    return held == item.size();
}

bool appendInstanceText(QString &out, const QJsonObject &item, const InstanceFields &fields)
{
    if (!onlyInstanceFields(item, fields)) {
        bool changed = false;
        const auto written = compactJsonText(
            canonicalJson(normalizedInstance(item, fields, changed), NonFinite::Keep));
        if (!written)
            return false;
        out += *written;
        return true;
    }
    out += u'{';
    for (const auto &[key, value] : fields) {
        if (&key != &fields.front().first)
            out += u',';
        out += u'"';
        out += key;
        out += u"\":"_s;
        if (!appendWritten(out, value))
            return false;
    }
    out += u'}';
    return true;
}

// Walks the instances with the id each one gets: the wanted one, or when an earlier item holds
// it, the first suffixed form no item claims.
template<typename Visit>
void forEachInstanceID(const QStringList &wanted, Visit visit)
{
    const QSet<QString> claimed(wanted.cbegin(), wanted.cend());
    SarnUniqueNames used(u'-');
    const auto isClaimed = [&claimed](const QString &id) { return claimed.contains(id); };
    for (qsizetype index = 0; index < wanted.size(); ++index) {
        QString id = wanted.at(index);
        // A later item never takes an id that another item asks for.
        if (used.contains(id))
            id = used.takeSuffixed(id, isClaimed);
        else
            used.insert(id);
        if (!visit(index, id))
            return;
    }
}

// Characters the writer copies as they are: no quote, backslash, control character or half of a
// surrogate pair.
inline bool isPlain(char16_t c)
{
    return c >= 0x20 && c != u'"' && c != u'\\' && (c & 0xF800) != 0xD800;
}

// Whether the raw token content (between the quotes, in written form) has a character that
// trimming keeps. Of the escapes the writer uses, \n, \r, \t and \f stand for white space.
bool tokenHasNonSpace(QStringView content)
{
    for (qsizetype index = 0; index < content.size(); ++index) {
        const QChar c = content.at(index);
        if (c == u'\\') {
            if (!QStringView(u"nrtf").contains(content.at(++index)))
                return true;
        } else if (!c.isSpace()) {
            return true;
        }
    }
    return false;
}

class WrittenFormCheck
{
public:
    WrittenFormCheck(QStringView text, ContentProbe *probe)
        : m_text(text)
        , m_probe(probe)
    {}

    bool matchesWhole(const QJsonValue &value) { return match(value) && m_pos == m_text.size(); }

private:
    bool expect(char16_t c)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    bool match(const QJsonValue &value)
    {
        switch (value.type()) {
        case QJsonValue::Object:
            return matchObject(value.toObject());
        case QJsonValue::Array:
            return matchArray(value.toArray());
        case QJsonValue::String:
            return matchStringToken();
        case QJsonValue::Double:
        case QJsonValue::Bool:
        case QJsonValue::Null:
            return matchScalar(value);
        default:
            return false;
        }
    }

    bool matchObject(const QJsonObject &object)
    {
        if (!expect(u'{'))
            return false;
        ++m_depth;
        bool probed = false;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it != object.constBegin() && !expect(u','))
                return false;
            if (!matchKey(it.key()) || !expect(u':'))
                return false;
            const qsizetype start = m_pos;
            const QJsonValue member = it.value();
            if (!match(member))
                return false;
            if (m_probe && m_depth == 2 && it.key() == m_probe->key) {
                probed = true;
                m_probe->present.append(member.isString() ? tokenHasNonSpace(m_text.sliced(
                                                                start + 1, m_pos - start - 2))
                                                          : nonEmptyText(member).has_value());
            }
        }
        if (m_probe && m_depth == 2 && !probed)
            m_probe->present.append(false);
        --m_depth;
        return expect(u'}');
    }

    bool matchArray(const QJsonArray &array)
    {
        if (!expect(u'['))
            return false;
        ++m_depth;
        for (qsizetype index = 0; index < array.size(); ++index) {
            if (index > 0 && !expect(u','))
                return false;
            if (!match(array.at(index)))
                return false;
        }
        --m_depth;
        return expect(u']');
    }

    // Keys are short: only plain ones are recognised, anything needing an escape is left to
    // the writer.
    bool matchKey(const QString &key)
    {
        for (const QChar c : key) {
            if (!isPlain(c.unicode()))
                return false;
        }
        if (!expect(u'"') || !m_text.sliced(m_pos).startsWith(key))
            return false;
        m_pos += key.size();
        return expect(u'"');
    }

    // The parse already tied this token to its value; what is left is whether the writer spells
    // it this way: characters as they are, and only the escapes it uses for quote, backslash
    // and the five named control characters.
    bool matchStringToken()
    {
        if (!expect(u'"'))
            return false;
        const char16_t *p = m_text.utf16() + m_pos;
        const char16_t *const end = m_text.utf16() + m_text.size();
        constexpr int block = 32;
        while (p < end) {
            // Media texts are megabytes of plain characters: test them a block at a time, in a
            // form the compiler vectorises.
            while (end - p >= block) {
                unsigned special = 0;
                for (int i = 0; i < block; ++i) {
                    const unsigned c = p[i];
                    special |= unsigned(c < 0x20) | unsigned(c == u'"') | unsigned(c == u'\\') |
                               unsigned((c & 0xF800) == 0xD800);
                }
                if (special != 0)
                    break;
                p += block;
            }
            if (p >= end)
                break;
            const char16_t c = *p;
            if (isPlain(c)) {
                ++p;
            } else if (c == u'"') {
                m_pos = p + 1 - m_text.utf16();
                return true;
            } else if (c == u'\\') {
                if (p + 1 >= end || !QStringView(u"\"\\bfnrt").contains(QChar(p[1])))
                    return false;
                p += 2;
            } else if (c >= 0xD800 && c < 0xDC00 && p + 1 < end && p[1] >= 0xDC00 &&
                       p[1] <= 0xDFFF) {
                p += 2;
            } else {
                return false;
            }
        }
        return false;
    }

    bool matchScalar(const QJsonValue &value)
    {
        const auto written = compactJsonText(QJsonArray{canonicalJson(value, NonFinite::Keep)});
        if (!written)
            return false;
        const QStringView token = QStringView(*written).sliced(1, written->size() - 2);
        if (!m_text.sliced(m_pos).startsWith(token))
            return false;
        m_pos += token.size();
        return true;
    }

    QStringView m_text;
    ContentProbe *m_probe = nullptr;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

std::optional<double> finiteNumber(const QJsonValue &value)
{
    const auto number = jsonDoubleValue(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

bool isWrittenForm(QStringView text, const QJsonValue &value, ContentProbe *probe)
{
    return WrittenFormCheck(text, probe).matchesWhole(value);
}

void addLayerIDs(QSet<QString> &ids, const QJsonArray &items, const QString &contentKey,
                 QStringView writtenText)
{
    // The written text tells whether a member holds non-blank text without converting
    // megabytes of media into a string.
    ContentProbe probe{contentKey, {}};
    if (!isWrittenForm(writtenText, items, &probe) || probe.present.size() != items.size()) {
        addLayerIDs(ids, items, contentKey);
        return;
    }
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (!probe.present.at(index))
            continue;
        if (const auto id = overlayLayerID(items.at(index)))
            ids.insert(*id);
    }
}

std::optional<QJsonArray> objectList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

NormalizedList normalizeImageOverlayArray(const QJsonArray &objects)
{
    NormalizedList result{objects, false};
    for (qsizetype index = 0; index < objects.size(); ++index) {
        bool changed = false;
        const QJsonObject item = normalizedImageOverlay(objects.at(index).toObject(), changed);
        if (changed) {
            result.items.replace(index, item);
            result.changed = true;
        }
    }
    return result;
}

NormalizedList normalizeSarnInstanceArray(const std::optional<QJsonArray> &objects)
{
    if (!objects)
        return {defaultSarnInstanceObjects(), true};
    NormalizedList result{*objects, false};
    const QStringList wanted = wantedInstanceIDs(*objects);
    forEachInstanceID(wanted, [&](qsizetype index, const QString &id) {
        const QJsonObject given = objects->at(index).toObject();
        bool changed = false;
        const QJsonObject item =
            normalizedInstance(given, instanceFields(given, id, index + 1), changed);
        if (changed) {
            result.items.replace(index, item);
            result.changed = true;
        }
        return true;
    });
    // Only the first claimant gets the original's id; a suffixed id never equals it.
    if (!wanted.contains(SarnOverlayState::sarnLayerID())) {
        result.items.prepend(defaultSarnInstanceObjects().first());
        result.changed = true;
    }
    return result;
}

QString normalSarnInstancesText(const std::optional<QJsonArray> &objects, const QString &fallback,
                                QSet<QString> &ids)
{
    static const QString defaultText =
        jsonText(defaultSarnInstanceObjects(), SarnOverlayState::defaultSarnInstancesJSON());
    ids.insert(SarnOverlayState::sarnLayerID());
    if (!objects)
        return defaultText;
    const QStringList wanted = wantedInstanceIDs(*objects);
    // About the written size of an instance holding only its own keys.
    constexpr qsizetype typicalInstanceLength = 200;
    QString text;
    text.reserve(2 + (objects->size() + 1) * typicalInstanceLength);
    text += u'[';
    if (!wanted.contains(SarnOverlayState::sarnLayerID())) {
        text += QStringView(defaultText).sliced(1, defaultText.size() - 2);
        if (!objects->isEmpty())
            text += u',';
    }
    bool written = true;
    forEachInstanceID(wanted, [&](qsizetype index, const QString &id) {
        const QJsonObject given = objects->at(index).toObject();
        if (index > 0)
            text += u',';
        written = appendInstanceText(text, given, instanceFields(given, id, index + 1));
        if (const auto layerID = nonEmptyText(id))
            ids.insert(*layerID);
        return written;
    });
    if (!written)
        return fallback;
    text += u']';
    return text;
}

void addLayerIDs(QSet<QString> &ids, const QJsonArray &items, const QString &contentKey)
{
    for (const QJsonValue &element : items) {
        const QJsonObject item = element.toObject();
        if (!contentKey.isEmpty() && !nonEmptyText(item.value(contentKey)))
            continue;
        if (const auto id = overlayLayerID(item))
            ids.insert(*id);
    }
}

} // namespace overlaylists

std::optional<QString> overlayLayerID(const QJsonValue &item)
{
    return nonEmptyText(item.toObject().value(u"id"));
}

std::optional<QJsonArray> objectListFromText(const QString &text)
{
    return overlaylists::objectList(parseJson(text));
}

QJsonArray defaultSarnInstanceObjects()
{
    static const QJsonArray objects =
        parseJson(SarnOverlayState::defaultSarnInstancesJSON()).toArray();
    return objects;
}

QJsonArray normalizedSarnInstances(const QString &text)
{
    return overlaylists::normalizeSarnInstanceArray(objectListFromText(text)).items;
}

QJsonArray normalizedImageOverlays(const QString &text)
{
    const auto objects = objectListFromText(text);
    return objects ? overlaylists::normalizeImageOverlayArray(*objects).items : QJsonArray();
}

QSet<QString> knownLayerIDs(const QString &imageOverlaysJSON, const QString &textOverlaysJSON,
                            const QString &sarnInstancesJSON)
{
    QSet<QString> ids{SarnOverlayState::postEffectsLayerID(), SarnOverlayState::sarnLayerID()};
    if (const auto images = objectListFromText(imageOverlaysJSON))
        overlaylists::addLayerIDs(ids, *images, u"dataUrl"_s);
    if (const auto texts = objectListFromText(textOverlaysJSON))
        overlaylists::addLayerIDs(ids, *texts, u"text"_s);
    if (const auto instances = objectListFromText(sarnInstancesJSON))
        overlaylists::addLayerIDs(ids, *instances, QString());
    return ids;
}

} // namespace sarn
