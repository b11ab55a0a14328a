// The external-control binds of one open document's session: which input drives which target
// (a control's value, a post effect, a colour channel, a word list), the word lists of text
// controls with their active words, the colours the channel binds build up, and the bind being
// listened for. Every input event passes through handle(): while listening the next one binds,
// otherwise one that a binding recognises is announced as routed(), which the session applies
// through its editing commands. Nothing is stored: a new document is a new session and a new
// store, and the settings' clear action empties it.
#pragma once

#include <input/externalcontrolbinding.h>
#include <input/externalcontrolcolorstate.h>
#include <input/externalcontrolevent.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ExternalControlSessionStore : public QObject
{
    Q_OBJECT

public:
    explicit ExternalControlSessionStore(QObject *parent = nullptr);
    ~ExternalControlSessionStore() override;

    // --- Queries ------------------------------------------------------------------------------

    // Every binding by its target's storage key.
    const QMap<QString, SarnExternalControlBinding> &bindings() const { return m_bindings; }
    qsizetype bindingCount() const { return m_bindings.size(); }
    // Bindings or word lists (an empty list counts).
    bool hasSessionBindings() const;
    std::optional<SarnExternalControlBinding>
    bindingForTarget(const SarnExternalControlBindingTarget &target) const;
    // Ascending by the target kind's raw value.
    QList<SarnExternalControlBinding> bindingsForControlKey(const QString &controlKey) const;
    bool hasBindings(const QString &controlKey) const;
    const std::optional<SarnExternalControlBindRequest> &activeBindRequest() const
    {
        return m_request;
    }
    const std::optional<QString> &bindWarningMessage() const { return m_warning; }
    bool isListening(const SarnExternalControlBindingTarget &target) const;
    // The next-word binding of the control, else its word-slider binding.
    std::optional<SarnExternalControlBinding> textWordBinding(const QString &controlKey) const;
    // Every binding whose input the event's is (matches()), ascending by storage key.
    QList<SarnExternalControlBinding> bindingsMatching(const SarnExternalControlEvent &event) const;
    std::optional<SarnExternalControlColorState> colorState(const QString &controlKey) const;
    // Empty when the control has none.
    QStringList wordList(const QString &controlKey) const;
    // Only when it lies inside the list.
    std::optional<qsizetype> activeWordIndex(const QString &controlKey) const;
    // Counts routed events and resets; counts every change of the set of bindings.
    qint64 routeSequence() const { return m_routeSequence; }
    qint64 bindingsRevision() const { return m_bindingsRevision; }

    // --- Commands -----------------------------------------------------------------------------

    // The one entry of every input event (already past its device's filter).
    void handle(const SarnExternalControlEvent &event);
    // Listens for the input the target will be bound to; replaces a pending request.
    void beginBind(const SarnExternalControlBindingTarget &target, const QString &title);
    void cancelBind();
    void removeBindings(const SarnExternalControlBindingTarget &target);
    void removeAllBindings(const QString &controlKey);
    void removeMobileBindings(const QStringList &inputIDs);
    // Empties the session: bindings, word lists, colours, press states and the request.
    void clearSessionBindings();
    void setColorState(const SarnExternalControlColorState &state, const QString &controlKey);
    // Whether the event is a new press of the target: pressed (engaged, and for a continuous
    // input at least halfway up) where the previous event for the target was not.
    bool momentaryTrigger(const SarnExternalControlBindingTarget &target,
                          const SarnExternalControlEvent &event);

    // Word lists; words are trimmed of white space and line breaks.
    // Starts the control's list from the seed, once: an existing list, even an empty one, stays.
    void ensureWordList(const QString &controlKey, const QString &seed);
    // A blank word or one equal to a listed word but for letter case is not added.
    void addWord(const QString &word, const QString &controlKey);
    // Every entry equal to the word; the active place stays, at most the new last word.
    void removeWord(const QString &word, const QString &controlKey);
    void activateWord(const QString &word, const QString &controlKey);
    // The word after the active one, wrapping; the first when none is active.
    std::optional<QString> advanceWord(const QString &controlKey);
    // The word at the position (0...1) along the list.
    std::optional<QString> activateWordAtPosition(const QString &controlKey, double position);

Q_SIGNALS:
    // An input that a binding recognises, for the session to apply.
    void routed(const SarnExternalControlEvent &event);
    void bindingsChanged();
    // The request or its warning.
    void bindRequestChanged();
    void wordListsChanged();

private:
    std::optional<SarnExternalControlBinding>
    conflictingBinding(const SarnExternalControlInputDescriptor &descriptor,
                       const SarnExternalControlBindingTarget &target) const;
    void bind(const SarnExternalControlBindRequest &request, const SarnExternalControlEvent &event);
    void setRequest(const std::optional<SarnExternalControlBindRequest> &request,
                    const std::optional<QString> &warning);
    void bindingsEdited();

    QMap<QString, SarnExternalControlBinding> m_bindings;
    QHash<QString, QStringList> m_wordLists;
    QHash<QString, qsizetype> m_activeWordIndices;
    QHash<QString, SarnExternalControlColorState> m_colorStates;
    QHash<QString, bool> m_momentaryGates;
    std::optional<SarnExternalControlBindRequest> m_request;
    std::optional<QString> m_warning;
    qint64 m_routeSequence = 0;
    qint64 m_bindingsRevision = 0;
};
