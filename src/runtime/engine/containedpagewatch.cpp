#include "containedpagewatch.h"

#include "enginelog.h"
#include "pagewatchrules.h"
#include "processmemory.h"

#include <QJSEngine>

using namespace Qt::Literals::StringLiterals;

ContainedPageWatch::ContainedPageWatch(QObject *parent)
    : QObject(parent)
{
    m_looks.setInterval(250);
    m_answer.setSingleShot(true);
    connect(&m_looks, &QTimer::timeout, this, &ContainedPageWatch::look);
    connect(&m_probes, &QTimer::timeout, this, &ContainedPageWatch::ask);
    connect(&m_answer, &QTimer::timeout, this, &ContainedPageWatch::unanswered);
}

void ContainedPageWatch::watch(QQuickItem *view)
{
    m_view = view;
    m_answerFactory = QJSValue();
    m_answer.stop();
    if (!m_view || m_ending != Ending::None) {
        m_looks.stop();
        m_probes.stop();
        return;
    }
    m_looks.start();
    m_probes.start(int(sarn::pageAnswerTimes().probeInterval.count()));
}

QString ContainedPageWatch::notice() const
{
    switch (m_ending) {
    case Ending::TooMuchMemory:
        return u"This embedded page used too much memory, so it was ended."_s;
    case Ending::StoppedResponding:
        return u"This embedded page stopped responding, so it was ended."_s;
    case Ending::None:
        break;
    }
    return {};
}

void ContainedPageWatch::look()
{
    const std::optional<qint64> resident =
        sarn::residentBytesOfProcess(sarn::renderProcessOf(m_view));
    if (resident && *resident > sarn::pageMemoryCap()) {
        qCWarning(lcEngineRender).nospace()
            << "a contained page holds " << (*resident >> 20) << " MiB, past the cap of "
            << (sarn::pageMemoryCap() >> 20) << " MiB: its process is ended";
        end(Ending::TooMuchMemory);
    }
}

void ContainedPageWatch::ask()
{
    // A page still loading has no document to answer from yet; a question asked stays asked.
    if (!m_view || m_answer.isActive() || m_view->property("loading").toBool())
        return;
    QJSEngine *js = qjsEngine(m_view);
    if (!js)
        return;
    if (m_answerFactory.isUndefined()) {
        QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
        m_answerFactory = js->evaluate(u"(function (watch) { return function (question) {"
                                       " return function () { watch.answered(question); }; }; })"_s)
                              .call({js->newQObject(this)});
    }
    const double question = ++m_question;
    // Any answer will do, an error too: the page's thread ran the script.
    QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, u"1"_s),
                              Q_ARG(QJSValue, m_answerFactory.call({QJSValue(question)})));
    m_answer.start(int(sarn::pageAnswerTimes().answerTimeout.count()));
}

void ContainedPageWatch::answered(double question)
{
    if (question == m_question)
        m_answer.stop();
}

void ContainedPageWatch::unanswered()
{
    // A navigation drops the question with the document it was asked of.
    if (m_view && m_view->property("loading").toBool())
        return;
    qCWarning(lcEngineRender) << "a contained page stopped responding: its process is ended";
    end(Ending::StoppedResponding);
}

void ContainedPageWatch::end(Ending ending)
{
    m_looks.stop();
    m_probes.stop();
    m_answer.stop();
    ++m_question;
    if (m_ending != Ending::None)
        return;
    m_ending = ending;
    sarn::endRenderProcessOf(m_view);
    Q_EMIT ended();
}
