/*
 * Answers the sidebar rows' questions about external-control binds by turning the session store's
 * state into maps and lists that QML can read, and passes the rows' commands on to that store.
 * Nothing is cached here: each query asks the store afresh, and a signal from the store only
 * raises a revision count and emits one shared change signal that makes the views ask again. Kinds
 * cross the QML border as raw strings and are parsed before they form a target. Without a store,
 * queries give empty, false or -1 answers and commands do nothing.
 */
#include "sidebarexternalcontrols.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>

using namespace Qt::Literals::StringLiterals;

using Kind = SarnExternalControlBindingTargetKind;

namespace {

// Gives no target when the string names no known kind, which lets callers treat bad input from QML
// like a missing bind. The control key is taken as it comes, unchecked.
std::optional<SarnExternalControlBindingTarget> targetOf(const QString &kind,
                                                         const QString &controlKey)
{
    const std::optional<Kind> parsed = sarn::targetKindFromRawValue(kind);
    if (!parsed)
        return std::nullopt;
    return SarnExternalControlBindingTarget{*parsed, controlKey};
}

} // namespace

SidebarExternalControls::SidebarExternalControls(QObject *parent)
    : QObject(parent)
{}

void SidebarExternalControls::setStore(ExternalControlSessionStore *store)
{
    // Setting the same store again neither connects twice nor raises the revision.
    if (m_store == store)
        return;
    // Drops every connection from the old store to this object; otherwise a store that is still
    // alive after the switch would go on raising the revision.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) {
        connect(store, &ExternalControlSessionStore::bindingsChanged, this,
                &SidebarExternalControls::storeChanged);
        connect(store, &ExternalControlSessionStore::bindRequestChanged, this,
                &SidebarExternalControls::storeChanged);
        connect(store, &ExternalControlSessionStore::wordListsChanged, this,
                &SidebarExternalControls::storeChanged);
        // QPointer is already null when destroyed is emitted, so the views that reread on this
        // signal get the answers for no store. A later setStore(nullptr) then returns early, as
        // the change has been announced.
        connect(store, &QObject::destroyed, this, &SidebarExternalControls::storeChanged);
    }
    storeChanged();
}

void SidebarExternalControls::storeChanged()
{
    // Raised before the signal, so a handler reads the new number. Invokable methods have no
    // notify signal of their own; a QML binding that also reads the revision is evaluated again.
    ++m_revision;
    Q_EMIT changed();
}

QVariantMap SidebarExternalControls::request() const
{
    // While nothing is listening the map holds isListening alone, so the other keys are undefined
    // in QML and must be read only after checking it.
    if (!m_store || !m_store->activeBindRequest())
        return {{u"isListening"_s, false}};
    const SarnExternalControlBindRequest &request = *m_store->activeBindRequest();
    return {{u"isListening"_s, true},
            {u"controlKey"_s, request.target.controlKey},
            {u"kind"_s, sarn::targetKindRawValue(request.target.kind)},
            {u"title"_s, request.title},
            {u"warning"_s, m_store->bindWarningMessage().value_or(QString())}};
}

QVariantList SidebarExternalControls::bindMenuEntries(const QString &controlKey,
                                                      const QString &bindKind,
                                                      const QString &label) const
{
    // Builds one entry and looks up the bind for exactly this kind and key, so each channel of a
    // color gets its own title: with only the hue bound, the hue entry says Rebind while
    // saturation and brightness keep their bind titles.
    const auto entry = [&](Kind kind, const QString &requestTitle) {
        const SarnExternalControlBindingTarget target{kind, controlKey};
        const bool bound = m_store && m_store->bindingForTarget(target).has_value();
        return QVariantMap{{u"name"_s, QString(u"bind:"_s + sarn::targetKindRawValue(kind))},
                           {u"title"_s, bound ? u"Rebind External Control"_s
                                              : sarn::targetKindBindMenuTitle(kind)},
                           {u"symbol"_s, sarn::targetKindSystemImageName(kind)},
                           {u"kind"_s, sarn::targetKindRawValue(kind)},
                           {u"requestTitle"_s, requestTitle},
                           {u"opensWordList"_s, false}};
    };
    if (bindKind == "value"_L1)
        return {entry(Kind::ControlValue, label)};
    // The channel is added to the label to tell the requests apart: "Tint" gives "Tint Hue", "Tint
    // Saturation" and "Tint Brightness".
    if (bindKind == "color"_L1)
        return {entry(Kind::ColorHue, QString(label + u" Hue"_s)),
                entry(Kind::ColorSaturation, QString(label + u" Saturation"_s)),
                entry(Kind::ColorBrightness, QString(label + u" Brightness"_s))};
    // An unknown bind kind, the empty string included, yields no entries.
    if (bindKind != "text"_L1)
        return {};
    // The title set by entry() depends on the TextWords target alone. Here the store is asked for
    // the control's word bind by key, and insert() replaces the title with the one that follows
    // from that answer.
    const bool wordBound = m_store && m_store->textWordBinding(controlKey).has_value();
    QVariantMap words = entry(Kind::TextWords, QString(label + u" Text Words"_s));
    words.insert(u"title"_s, wordBound ? u"Rebind Text Words..."_s
                                       : sarn::targetKindBindMenuTitle(Kind::TextWords));
    words.insert(u"opensWordList"_s, true);
    // This entry binds nothing, hence its empty kind and request title; its name lacks the "bind:"
    // prefix the other entries carry.
    const QVariantMap edit{{u"name"_s, u"editWordList"_s}, {u"title"_s, u"Edit Word List..."_s},
                           {u"symbol"_s, u"textformat"_s}, {u"kind"_s, QString()},
                           {u"requestTitle"_s, QString()}, {u"opensWordList"_s, true}};
    return {edit, words};
}

QString SidebarExternalControls::valueBindTitle(const QString &controlKey) const
{
    return hasBinding(sarn::targetKindRawValue(Kind::ControlValue), controlKey)
               ? u"Rebind External Control"_s
               : sarn::targetKindBindMenuTitle(Kind::ControlValue);
}

// Takes the kind first, while isListeningFor() and badge() take the control key first. Both are
// strings, so swapped arguments compile and simply find nothing.
bool SidebarExternalControls::hasBinding(const QString &kind, const QString &controlKey) const
{
    const auto target = targetOf(kind, controlKey);
    return m_store && target && m_store->bindingForTarget(*target).has_value();
}

bool SidebarExternalControls::hasBindings(const QString &controlKey) const
{
    return m_store && m_store->hasBindings(controlKey);
}

bool SidebarExternalControls::isListeningFor(const QString &controlKey, const QString &kind) const
{
    if (!m_store || !m_store->activeBindRequest())
        return false;
    const SarnExternalControlBindingTarget &target = m_store->activeBindRequest()->target;
    if (target.controlKey != controlKey)
        return false;
    // An empty kind matches a request of any kind for this key; badge() filters its binds by the
    // same rule.
    return kind.isEmpty() || sarn::targetKindRawValue(target.kind) == kind;
}

// Counts the binds of the key that pass the kind filter and adds the listening state. A running
// request makes the badge visible even with no binds, and its text takes the place of the bind
// list: with two binds the tooltip has two lines, but while listening it has the one listening
// text and count stays 2.
QVariantMap SidebarExternalControls::badge(const QString &controlKey, const QString &kind) const
{
    QList<SarnExternalControlBinding> bindings;
    if (m_store) {
        for (const SarnExternalControlBinding &binding :
             m_store->bindingsForControlKey(controlKey)) {
            if (kind.isEmpty() || sarn::targetKindRawValue(binding.target.kind) == kind)
                bindings.append(binding);
        }
    }
    const bool listening = isListeningFor(controlKey, kind);
    QStringList lines;
    for (const SarnExternalControlBinding &binding : std::as_const(bindings))
        lines.append(binding.inputDescription());
    QString tooltip = listening            ? u"Listening for external control"_s
                      : bindings.isEmpty() ? u"External control"_s
                                           : lines.join(u'\n');
    return {{u"isVisible"_s, listening || !bindings.isEmpty()},
            {u"isListening"_s, listening},
            {u"count"_s, int(bindings.size())},
            {u"tooltip"_s, tooltip}};
}

void SidebarExternalControls::beginBind(const QString &kind, const QString &controlKey,
                                        const QString &title)
{
    // A kind that does not parse starts no request, and the caller gets no sign of it.
    if (const auto target = targetOf(kind, controlKey); target && m_store)
        m_store->beginBind(*target, title);
}

void SidebarExternalControls::cancelBind()
{
    if (m_store)
        m_store->cancelBind();
}

void SidebarExternalControls::removeBinding(const QString &kind, const QString &controlKey)
{
    // Addresses the one target made of kind and key, whereas removeAllBindings() needs no kind and
    // passes the key alone.
    if (const auto target = targetOf(kind, controlKey); target && m_store)
        m_store->removeBindings(*target);
}

void SidebarExternalControls::removeAllBindings(const QString &controlKey)
{
    if (m_store)
        m_store->removeAllBindings(controlKey);
}

void SidebarExternalControls::ensureWordList(const QString &controlKey, const QString &seed)
{
    if (m_store)
        m_store->ensureWordList(controlKey, seed);
}

QStringList SidebarExternalControls::wordList(const QString &controlKey) const
{
    return m_store ? m_store->wordList(controlKey) : QStringList();
}

int SidebarExternalControls::activeWordIndex(const QString &controlKey) const
{
    if (!m_store)
        return -1;
    // The same -1 stands for no store and for no active word, so callers cannot tell the two apart
    // and must check it before using it as an index into wordList().
    return int(m_store->activeWordIndex(controlKey).value_or(-1));
}

void SidebarExternalControls::addWord(const QString &word, const QString &controlKey)
{
    if (m_store)
        m_store->addWord(word, controlKey);
}

void SidebarExternalControls::removeWord(const QString &word, const QString &controlKey)
{
    if (m_store)
        m_store->removeWord(word, controlKey);
}

void SidebarExternalControls::activateWord(const QString &word, const QString &controlKey)
{
    if (m_store)
        m_store->activateWord(word, controlKey);
}

QVariantMap SidebarExternalControls::textWordBinding(const QString &controlKey) const
{
    const auto binding = m_store ? m_store->textWordBinding(controlKey) : std::nullopt;
    // Unbound and storeless controls both get a map with isBound alone.
    if (!binding)
        return {{u"isBound"_s, false}};
    // Symbol and title come from the kind of the bind that was found, not from a fixed TextWords
    // kind, so the row names the bind that is really there.
    return {{u"isBound"_s, true},
            {u"symbol"_s, sarn::targetKindSystemImageName(binding->target.kind)},
            {u"title"_s, QString(u"Bound as "_s + sarn::targetKindTitle(binding->target.kind))},
            {u"inputLabel"_s, binding->descriptor.compactLabel()}};
}
