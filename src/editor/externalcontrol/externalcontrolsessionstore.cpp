#include "externalcontrolsessionstore.h"

#include "externalcontrolsessions.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

using Kind = SarnExternalControlBindingTargetKind;

namespace {

QString trimmedWord(const QString &word)
{
    return word.trimmed();
}

double clampedPosition(double position)
{
    if (std::isnan(position) || position < 0)
        return 0;
    return std::min(position, 1.0);
}

} // namespace

ExternalControlSessionStore::ExternalControlSessionStore(QObject *parent)
    : QObject(parent)
{
    ExternalControlSessions::shared().add(*this);
}

ExternalControlSessionStore::~ExternalControlSessionStore()
{
    ExternalControlSessions::shared().remove(*this);
}

bool ExternalControlSessionStore::hasSessionBindings() const
{
    return !m_bindings.isEmpty() || !m_wordLists.isEmpty();
}

std::optional<SarnExternalControlBinding>
ExternalControlSessionStore::bindingForTarget(const SarnExternalControlBindingTarget &target) const
{
    const auto found = m_bindings.constFind(target.storageKey());
    if (found == m_bindings.cend())
        return std::nullopt;
    return *found;
}

QList<SarnExternalControlBinding>
ExternalControlSessionStore::bindingsForControlKey(const QString &controlKey) const
{
    QList<SarnExternalControlBinding> found;
    for (const SarnExternalControlBinding &binding : m_bindings) {
        if (binding.target.controlKey == controlKey)
            found.append(binding);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return sarn::targetKindRawValue(a.target.kind) < sarn::targetKindRawValue(b.target.kind);
    });
    return found;
}

bool ExternalControlSessionStore::hasBindings(const QString &controlKey) const
{
    return std::any_of(m_bindings.cbegin(), m_bindings.cend(), [&](const auto &binding) {
        return binding.target.controlKey == controlKey;
    });
}

bool ExternalControlSessionStore::isListening(const SarnExternalControlBindingTarget &target) const
{
    return m_request && m_request->target == target;
}

std::optional<SarnExternalControlBinding>
ExternalControlSessionStore::textWordBinding(const QString &controlKey) const
{
    if (auto next = bindingForTarget(SarnExternalControlBindingTarget::textNextWord(controlKey)))
        return next;
    return bindingForTarget(SarnExternalControlBindingTarget::textWordSlider(controlKey));
}

QList<SarnExternalControlBinding>
ExternalControlSessionStore::bindingsMatching(const SarnExternalControlEvent &event) const
{
    // The map walks its storage keys in ascending order already.
    QList<SarnExternalControlBinding> found;
    for (const SarnExternalControlBinding &binding : m_bindings) {
        if (binding.descriptor.matches(event.descriptor))
            found.append(binding);
    }
    return found;
}

std::optional<SarnExternalControlColorState>
ExternalControlSessionStore::colorState(const QString &controlKey) const
{
    const auto found = m_colorStates.constFind(controlKey);
    if (found == m_colorStates.cend())
        return std::nullopt;
    return *found;
}

QStringList ExternalControlSessionStore::wordList(const QString &controlKey) const
{
    return m_wordLists.value(controlKey);
}

std::optional<qsizetype>
ExternalControlSessionStore::activeWordIndex(const QString &controlKey) const
{
    const auto list = m_wordLists.constFind(controlKey);
    const auto index = m_activeWordIndices.constFind(controlKey);
    if (list == m_wordLists.cend() || index == m_activeWordIndices.cend())
        return std::nullopt;
    if (*index < 0 || *index >= list->size())
        return std::nullopt;
    return *index;
}

void ExternalControlSessionStore::handle(const SarnExternalControlEvent &event)
{
    ExternalControlSessions::shared().recordInput(event);
    if (m_request) {
        bind(*m_request, event);
        return;
    }
    const bool matched = std::any_of(m_bindings.cbegin(), m_bindings.cend(), [&](const auto &b) {
        return b.descriptor.matches(event.descriptor);
    });
    if (!matched)
        return;
    ++m_routeSequence;
    Q_EMIT routed(event);
}

std::optional<SarnExternalControlBinding> ExternalControlSessionStore::conflictingBinding(
    const SarnExternalControlInputDescriptor &descriptor,
    const SarnExternalControlBindingTarget &target) const
{
    for (const SarnExternalControlBinding &binding : m_bindings) {
        if (binding.target == target || !binding.descriptor.matches(descriptor))
            continue;
        // The next-word and word-slider binds of one control may share an input.
        if (binding.target.controlKey != target.controlKey ||
            !sarn::isWordListKind(binding.target.kind) || !sarn::isWordListKind(target.kind))
            return binding;
    }
    return std::nullopt;
}

void ExternalControlSessionStore::bind(const SarnExternalControlBindRequest &request,
                                       const SarnExternalControlEvent &event)
{
    const SarnExternalControlBindingTarget resolved{sarn::resolvedKind(request.target.kind, event),
                                                    request.target.controlKey};
    if (const auto conflict = conflictingBinding(event.descriptor, resolved)) {
        setRequest(m_request, "Already bound to "_L1 +
                                  sarn::targetKindTitle(conflict->target.kind) +
                                  ". Move another control."_L1);
        return;
    }
    if (request.target.kind == Kind::TextWords) {
        m_bindings.remove(
            SarnExternalControlBindingTarget::textNextWord(resolved.controlKey).storageKey());
        m_bindings.remove(
            SarnExternalControlBindingTarget::textWordSlider(resolved.controlKey).storageKey());
    }
    m_bindings.insert(resolved.storageKey(),
                      SarnExternalControlBinding::make(resolved, event.descriptor));
    if (resolved.storageKey() != request.target.storageKey())
        m_bindings.remove(request.target.storageKey());
    setRequest(std::nullopt, std::nullopt);
    bindingsEdited();
}

void ExternalControlSessionStore::setRequest(
    const std::optional<SarnExternalControlBindRequest> &request,
    const std::optional<QString> &warning)
{
    if (m_request == request && m_warning == warning)
        return;
    m_request = request;
    m_warning = warning;
    Q_EMIT bindRequestChanged();
}

void ExternalControlSessionStore::bindingsEdited()
{
    ++m_bindingsRevision;
    Q_EMIT bindingsChanged();
}

void ExternalControlSessionStore::beginBind(const SarnExternalControlBindingTarget &target,
                                            const QString &title)
{
    setRequest(SarnExternalControlBindRequest{target, title}, std::nullopt);
}

void ExternalControlSessionStore::cancelBind()
{
    setRequest(std::nullopt, std::nullopt);
}

void ExternalControlSessionStore::removeBindings(const SarnExternalControlBindingTarget &target)
{
    if (m_bindings.remove(target.storageKey()) == 0)
        return;
    if (sarn::isColorChannel(target.kind))
        m_colorStates.remove(target.controlKey);
    bindingsEdited();
}

void ExternalControlSessionStore::removeAllBindings(const QString &controlKey)
{
    const qsizetype removed = m_bindings.removeIf(
        [&](const auto &entry) { return entry.value().target.controlKey == controlKey; });
    if (removed == 0)
        return;
    m_colorStates.remove(controlKey);
    bindingsEdited();
}

void ExternalControlSessionStore::removeMobileBindings(const QStringList &inputIDs)
{
    if (inputIDs.isEmpty())
        return;
    QStringList colourKeys;
    const qsizetype removed = m_bindings.removeIf([&](const auto &entry) {
        const SarnExternalControlBinding &binding = entry.value();
        const std::optional<QString> id = binding.descriptor.mobileInputID();
        if (!id || !inputIDs.contains(*id))
            return false;
        if (sarn::isColorChannel(binding.target.kind))
            colourKeys.append(binding.target.controlKey);
        return true;
    });
    if (removed == 0)
        return;
    for (const QString &key : std::as_const(colourKeys))
        m_colorStates.remove(key);
    bindingsEdited();
}

void ExternalControlSessionStore::clearSessionBindings()
{
    m_bindings.clear();
    m_wordLists.clear();
    m_activeWordIndices.clear();
    m_colorStates.clear();
    m_momentaryGates.clear();
    setRequest(std::nullopt, std::nullopt);
    ++m_routeSequence;
    bindingsEdited();
    Q_EMIT wordListsChanged();
}

void ExternalControlSessionStore::setColorState(const SarnExternalControlColorState &state,
                                                const QString &controlKey)
{
    m_colorStates.insert(controlKey, state);
}

bool ExternalControlSessionStore::momentaryTrigger(const SarnExternalControlBindingTarget &target,
                                                   const SarnExternalControlEvent &event)
{
    const bool pressed = event.kind == SarnExternalControlEventKind::Button
                             ? event.isEngaged
                             : event.isEngaged && event.normalizedValue >= 0.5;
    const QString key = target.storageKey();
    const bool previous = m_momentaryGates.value(key, false);
    m_momentaryGates.insert(key, pressed);
    return pressed && !previous;
}

void ExternalControlSessionStore::ensureWordList(const QString &controlKey, const QString &seed)
{
    if (m_wordLists.contains(controlKey))
        return;
    const QString word = trimmedWord(seed);
    m_wordLists.insert(controlKey, word.isEmpty() ? QStringList() : QStringList{word});
    m_activeWordIndices.insert(controlKey, 0);
    Q_EMIT wordListsChanged();
}

void ExternalControlSessionStore::addWord(const QString &word, const QString &controlKey)
{
    const QString trimmed = trimmedWord(word);
    if (trimmed.isEmpty())
        return;
    QStringList list = m_wordLists.value(controlKey);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (std::any_of(list.cbegin(), list.cend(),
                    [&](const QString &entry) { return collator.compare(entry, trimmed) == 0; }))
        return;
    list.append(trimmed);
    m_wordLists.insert(controlKey, list);
    if (!m_activeWordIndices.contains(controlKey))
        m_activeWordIndices.insert(controlKey, list.size() - 1);
    Q_EMIT wordListsChanged();
}

void ExternalControlSessionStore::removeWord(const QString &word, const QString &controlKey)
{
    const auto found = m_wordLists.find(controlKey);
    if (found == m_wordLists.end())
        return;
    found->removeAll(word);
    if (found->isEmpty()) {
        m_activeWordIndices.remove(controlKey);
    } else {
        const qsizetype previous = m_activeWordIndices.value(controlKey, 0);
        m_activeWordIndices.insert(controlKey, std::min(found->size() - 1, previous));
    }
    Q_EMIT wordListsChanged();
}

void ExternalControlSessionStore::activateWord(const QString &word, const QString &controlKey)
{
    const auto found = m_wordLists.constFind(controlKey);
    if (found == m_wordLists.cend())
        return;
    const qsizetype index = found->indexOf(word);
    if (index < 0)
        return;
    m_activeWordIndices.insert(controlKey, index);
    Q_EMIT wordListsChanged();
}

std::optional<QString> ExternalControlSessionStore::advanceWord(const QString &controlKey)
{
    const QStringList list = m_wordLists.value(controlKey);
    if (list.isEmpty())
        return std::nullopt;
    const qsizetype active = m_activeWordIndices.value(controlKey, -1);
    // An index left past the end of a shorter list wraps through the modulo too.
    const qsizetype next = ((active + 1) % list.size() + list.size()) % list.size();
    m_activeWordIndices.insert(controlKey, next);
    Q_EMIT wordListsChanged();
    return list.at(next);
}

std::optional<QString>
ExternalControlSessionStore::activateWordAtPosition(const QString &controlKey, double position)
{
    const QStringList list = m_wordLists.value(controlKey);
    if (list.isEmpty())
        return std::nullopt;
    const qsizetype count = list.size();
    const qsizetype index =
        std::min(count - 1, qsizetype(std::floor(double(count) * clampedPosition(position))));
    m_activeWordIndices.insert(controlKey, index);
    Q_EMIT wordListsChanged();
    return list.at(index);
}
