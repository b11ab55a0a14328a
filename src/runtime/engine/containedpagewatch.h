// A contained page held to the rules of every page we show (pagewatchrules.h), as a tool's page
// is: its process's resident memory is looked at four times a second, and once it has loaded it
// is asked the smallest question at the probe interval; a process past the memory cap, or a page
// that leaves a question unanswered for the answer's time, is ended at once and stays ended.
// What the page was part of (a learn article) stays, and says why the page went.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

class ContainedPageWatch : public QObject
{
    Q_OBJECT

public:
    enum class Ending { None, TooMuchMemory, StoppedResponding };

    explicit ContainedPageWatch(QObject *parent = nullptr);

    // Watches the view's page from now on (a WebEngineView); none ends the watch.
    void watch(QQuickItem *view);
    Ending ending() const { return m_ending; }
    // What the user is told of the ending; empty while the page lives.
    QString notice() const;

    // ---- called by the page's answer ----
    Q_INVOKABLE void answered(double question);

Q_SIGNALS:
    void ended();

private:
    void look();
    void ask();
    void unanswered();
    void end(Ending ending);

    QPointer<QQuickItem> m_view;
    QTimer m_looks;
    QTimer m_probes;
    QTimer m_answer;
    double m_question = 0;
    QJSValue m_answerFactory;
    Ending m_ending = Ending::None;
};
