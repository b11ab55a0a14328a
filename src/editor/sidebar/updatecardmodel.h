// The tool update card of the sidebar: the instruction as typed, whether a request is under way,
// the last request's error and the credits one update costs. It owns none of them: the window
// hands it the open session's update fields after every change, and the typing and the send
// leave through SidebarUpdateRequests.
#pragma once

#include "sidebarrequests.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct SarnUpdateCardState
{
    QString prompt;
    bool isUpdating = false;
    std::optional<QString> errorMessage;
    // Credits one update costs; none when the account's record has no cost to show.
    std::optional<qint64> creditCost;

    bool operator==(const SarnUpdateCardState &) const = default;
};

class UpdateCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model makes its update card.")

    // clang-format off
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY stateChanged)
    Q_PROPERTY(bool isUpdating READ isUpdating NOTIFY stateChanged)
    // Empty: no error line.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // The instruction holds only blanks: the placeholder shows and nothing can be sent.
    Q_PROPERTY(bool isBlank READ isBlank NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    // The pill shows on hover only when one update costs at least a credit.
    Q_PROPERTY(bool showsCreditCost READ showsCreditCost NOTIFY stateChanged)
    Q_PROPERTY(QString creditCostText READ creditCostText NOTIFY stateChanged)
    // clang-format on

public:
    explicit UpdateCardModel(SidebarUpdateRequests &requests, QObject *parent = nullptr);

    void setState(const SarnUpdateCardState &state);
    const SarnUpdateCardState &state() const { return m_state; }

    const QString &prompt() const { return m_state.prompt; }
    // What the user typed; the state follows once the window has stored it.
    void setPrompt(const QString &prompt);
    bool isUpdating() const { return m_state.isUpdating; }
    QString errorMessage() const { return m_state.errorMessage.value_or(QString()); }
    bool isBlank() const { return m_state.prompt.trimmed().isEmpty(); }
    bool canSubmit() const { return !isUpdating() && !isBlank(); }
    bool showsCreditCost() const { return m_state.creditCost && *m_state.creditCost >= 1; }
    QString creditCostText() const;

    // The send button; nothing unless canSubmit.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void stateChanged();

private:
    SidebarUpdateRequests &m_requests;
    SarnUpdateCardState m_state;
};
