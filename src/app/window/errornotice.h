// The transient error notice over the main window: the latest message, in its friendly form,
// shown for 4.5 s unless a newer one replaces it (and restarts the time) or it is cleared.
// Whoever meets an error the user should see reports it here.
#pragma once

#include <runtime/editorclock.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

class SarnErrorNotice : public QObject
{
    Q_OBJECT
    // Empty while no notice shows.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    static constexpr std::chrono::milliseconds lifetime{4500};

    explicit SarnErrorNotice(EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);
    ~SarnErrorNotice() override;

    const QString &message() const { return m_message; }
    bool isShown() const { return !m_message.isEmpty(); }

    void presentErrorNotice(const QString &message);
    void presentError(const std::exception &error);
    void clearErrorNotice();

Q_SIGNALS:
    void messageChanged();
    // Every notice shown, a repeat of the one showing included.
    void presented(const QString &message);

private:
    void setMessage(const QString &message);
    void cancelDismissal();

    EditorClock &m_clock;
    QString m_message;
    std::optional<EditorClock::Token> m_dismissal;
};
