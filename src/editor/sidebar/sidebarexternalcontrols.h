// What the sidebar's rows show of the open session's external-control binds and what they ask
// of them: the bind entries of a row's menu, its badge, the listening panel, and the word list
// of a text control. It follows the store of the session the window gives it; binding, listening
// and the word lists change no document, so the rows call the store directly, and a word picked
// by hand reaches the control through the panel's edit like any other.
#pragma once

#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <input/externalcontrolbindingtarget.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SidebarExternalControls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model has it.")
    // Changes with anything the store shows; the views read through it to follow the store.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // {isListening, controlKey, kind, title, warning}.
    Q_PROPERTY(QVariantMap request READ request NOTIFY changed)

public:
    explicit SidebarExternalControls(QObject *parent = nullptr);

    // The open session's store; none while there is no session.
    void setStore(ExternalControlSessionStore *store);
    ExternalControlSessionStore *store() const { return m_store; }

    int revision() const { return m_revision; }
    QVariantMap request() const;

    // A control row's bind entries for its bind kind (sidebarControlBindKind), in menu order:
    // [{name, title, symbol, kind, requestTitle, opensWordList}].
    Q_INVOKABLE QVariantList bindMenuEntries(const QString &controlKey, const QString &bindKind,
                                             const QString &label) const;
    // A post effect's one entry, "Bind External Control" or "Rebind External Control".
    Q_INVOKABLE QString valueBindTitle(const QString &controlKey) const;
    Q_INVOKABLE bool hasBinding(const QString &kind, const QString &controlKey) const;
    Q_INVOKABLE bool hasBindings(const QString &controlKey) const;
    // The badge of a row: {isVisible, isListening, count, tooltip}; for one kind only when given.
    Q_INVOKABLE QVariantMap badge(const QString &controlKey, const QString &kind = {}) const;
    // The listening panel of the row is up while a request for its key runs (any kind, or the
    // given one).
    Q_INVOKABLE bool isListeningFor(const QString &controlKey, const QString &kind = {}) const;

    Q_INVOKABLE void beginBind(const QString &kind, const QString &controlKey,
                               const QString &title);
    Q_INVOKABLE void cancelBind();
    Q_INVOKABLE void removeBinding(const QString &kind, const QString &controlKey);
    Q_INVOKABLE void removeAllBindings(const QString &controlKey);

    // The word list of a text control.
    Q_INVOKABLE void ensureWordList(const QString &controlKey, const QString &seed);
    Q_INVOKABLE QStringList wordList(const QString &controlKey) const;
    // -1 when none is active.
    Q_INVOKABLE int activeWordIndex(const QString &controlKey) const;
    Q_INVOKABLE void addWord(const QString &word, const QString &controlKey);
    Q_INVOKABLE void removeWord(const QString &word, const QString &controlKey);
    Q_INVOKABLE void activateWord(const QString &word, const QString &controlKey);
    // {isBound, symbol, title ("Bound as Next Word"), inputLabel}.
    Q_INVOKABLE QVariantMap textWordBinding(const QString &controlKey) const;

Q_SIGNALS:
    void changed();

private:
    void storeChanged();

    QPointer<ExternalControlSessionStore> m_store;
    int m_revision = 0;
};
