#include "capturecommands.h"

#include "capturescripts.h"
#include "renderercoordinator.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Answered ids kept to refuse a second request under the same id; video frames come many a
// second, so only the latest are kept.
constexpr qsizetype recentIDLimit = 256;

// A fresh random token per page (from the system's generator), as hex text.
QString newPageToken()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

template<typename Record>
bool containsID(const QList<Record> &records, const QUuid &id)
{
    return std::any_of(records.begin(), records.end(),
                       [&](const Record &record) { return record.id == id; });
}

template<typename Record>
bool containsID(const std::deque<Record> &records, const QUuid &id)
{
    return std::any_of(records.begin(), records.end(),
                       [&](const Record &record) { return record.id == id; });
}

// Whether a report of this kind answers a command of this action.
bool answers(SarnVideoRecordingEvent::Kind kind, SarnVideoRecordingCommand::Action action)
{
    using Kind = SarnVideoRecordingEvent::Kind;
    using Action = SarnVideoRecordingCommand::Action;
    switch (action) {
    case Action::Start:
        return kind == Kind::Started || kind == Kind::Unsupported || kind == Kind::Failed;
    case Action::Stop:
        return kind == Kind::Finished || kind == Kind::Failed;
    case Action::Cancel:
        return true;
    }
    return true;
}

} // namespace

CaptureCommands::CaptureCommands(ScriptRunner &runner, const RendererCoordinator &page, Hooks hooks)
    : m_runner(runner)
    , m_page(page)
    , m_hooks(std::move(hooks))
    , m_token(newPageToken())
{}

void CaptureCommands::remember(QList<QUuid> &recent, const QUuid &id)
{
    recent.append(id);
    if (recent.size() > recentIDLimit)
        recent.removeFirst();
}

bool CaptureCommands::isKnownCapture(const QUuid &id) const
{
    return containsID(m_captureQueue, id) || containsID(m_capturesAwaitingAnswer, id) ||
           m_recentCaptureIDs.contains(id);
}

bool CaptureCommands::isKnownCommand(const QUuid &id) const
{
    return containsID(m_commandQueue, id) || containsID(m_commandsAwaitingAnswer, id) ||
           m_recentCommandIDs.contains(id);
}

void CaptureCommands::requestCapture(const SarnCaptureRequest &request)
{
    if (isKnownCapture(request.id))
        return;
    m_captureQueue.push_back(request);
    flush();
}

void CaptureCommands::sendVideoRecordingCommand(const SarnVideoRecordingCommand &command)
{
    if (isKnownCommand(command.id))
        return;
    m_commandQueue.push_back(command);
    flush();
}

void CaptureCommands::flush()
{
    if (!m_page.isViewerLoaded() || !m_runner.host())
        return;
    // Commands first: a recorder stopped before a picture was asked for stops first either way,
    // and neither kind waits for the other.
    while (!m_commandQueue.empty()) {
        const SarnVideoRecordingCommand command = m_commandQueue.front();
        m_commandQueue.pop_front();
        runRecordingCommand(command);
    }
    while (!m_captureQueue.empty()) {
        const SarnCaptureRequest request = m_captureQueue.front();
        m_captureQueue.pop_front();
        runCapture(request);
    }
}

void CaptureCommands::runCapture(const SarnCaptureRequest &request)
{
    m_hasReachedPage = true;
    m_capturesAwaitingAnswer.append(request);
    m_runner.run(sarn::captureScript(request), [this, request](const ScriptOutcome &outcome) {
        if (!outcome.error())
            return;
        // Answered here, once: a late page answer finds nothing waiting.
        if (!takeCaptureAnswer(request.id))
            return;
        if (m_hooks.captureFailed)
            m_hooks.captureFailed(SarnCaptureEvent::scriptFailure(request, *outcome.error()));
    });
}

void CaptureCommands::runRecordingCommand(const SarnVideoRecordingCommand &command)
{
    m_hasReachedPage = true;
    remember(m_recentCommandIDs, command.id);
    if (command.action != SarnVideoRecordingCommand::Action::Cancel)
        m_commandsAwaitingAnswer.append(command);
    m_runner.run(sarn::recordingCommandScript(command, m_token),
                 [this, command](const ScriptOutcome &outcome) {
                     if (!outcome.error())
                         return;
                     m_commandsAwaitingAnswer.removeIf(
                         [&](const auto &waiting) { return waiting.id == command.id; });
                     if (m_hooks.recordingFailed)
                         m_hooks.recordingFailed(
                             SarnVideoRecordingEvent::deliveryFailure(command, *outcome.error()));
                 });
}

void CaptureCommands::resetForNewPage()
{
    m_hasReachedPage = false;
    m_token = newPageToken();
    for (auto it = m_capturesAwaitingAnswer.crbegin(); it != m_capturesAwaitingAnswer.crend(); ++it)
        m_captureQueue.push_front(*it);
    m_capturesAwaitingAnswer.clear();
    for (auto it = m_commandsAwaitingAnswer.crbegin(); it != m_commandsAwaitingAnswer.crend(); ++it)
        m_commandQueue.push_front(*it);
    m_commandsAwaitingAnswer.clear();
}

bool CaptureCommands::takeCaptureAnswer(const QUuid &requestID)
{
    const qsizetype index = std::distance(
        m_capturesAwaitingAnswer.cbegin(),
        std::find_if(m_capturesAwaitingAnswer.cbegin(), m_capturesAwaitingAnswer.cend(),
                     [&](const SarnCaptureRequest &request) { return request.id == requestID; }));
    if (index >= m_capturesAwaitingAnswer.size())
        return false;
    m_capturesAwaitingAnswer.removeAt(index);
    remember(m_recentCaptureIDs, requestID);
    return true;
}

bool CaptureCommands::acceptRecordingReport(const QJsonObject &body,
                                            const SarnVideoRecordingEvent &event)
{
    const QJsonValue token = body.value(u"token"_s);
    if (!token.isString() || token.toString() != m_token)
        return false;
    m_commandsAwaitingAnswer.removeIf([&](const SarnVideoRecordingCommand &command) {
        return command.recordingID == event.recordingID && answers(event.kind, command.action);
    });
    return true;
}
