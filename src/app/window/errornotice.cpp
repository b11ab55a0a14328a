#include "errornotice.h"

#include "fileerrors.h"
#include "windowlog.h"

SarnErrorNotice::SarnErrorNotice(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

SarnErrorNotice::~SarnErrorNotice()
{
    cancelDismissal();
}

void SarnErrorNotice::presentErrorNotice(const QString &message)
{
    cancelDismissal();
    setMessage(sarn::friendlyErrorText(message));
    qCInfo(lcWindow).noquote() << "error notice:" << m_message;
    Q_EMIT presented(m_message);
    m_dismissal = m_clock.schedule(lifetime, this, [this] {
        m_dismissal.reset();
        setMessage({});
    });
}

void SarnErrorNotice::presentError(const std::exception &error)
{
    presentErrorNotice(sarn::userFacingMessage(error));
}

void SarnErrorNotice::clearErrorNotice()
{
    cancelDismissal();
    setMessage({});
}

void SarnErrorNotice::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void SarnErrorNotice::cancelDismissal()
{
    if (m_dismissal)
        m_clock.cancel(*std::exchange(m_dismissal, std::nullopt));
}
