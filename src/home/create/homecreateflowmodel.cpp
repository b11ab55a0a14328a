/*
 * Holds the state behind the create page and signals each change to its views; a write that
 * changes nothing raises no signal. Pasted, dropped and chosen pictures meet in
 * receiveReferenceInput, which prepares them on a worker thread and hands the result to
 * applyReference, where a sequence number lets only the latest request through. A submission goes
 * from submit through submitRequested to submissionEnded, and m_isSubmitting holds back a second
 * one until that answer arrives.
 */
#include "homecreateflowmodel.h"

#include "homecreatelayout.h"
#include "homecreatepasteboard.h"

#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::Literals::StringLiterals;

namespace {

// Unset optionals become empty strings, so every flow's map has the same keys and a view can test
// for an empty text.
QVariantMap definitionMap(const HomeCreateFlowDefinition &row)
{
    return {
        {u"id"_s, sarn::rawValue(row.id)},
        {u"isPrompt"_s, row.kind == HomeCreateFlowKind::Prompt},
        {u"compactTitle"_s, row.compactTitle},
        {u"expandedTitle"_s, row.expandedTitle},
        {u"subtitle"_s, row.subtitle},
        {u"footerText"_s, row.footerText},
        {u"footerSymbolName"_s, row.footerSymbolName.value_or(QString())},
        {u"iconResourceName"_s, row.iconResourceName},
        {u"fallbackSystemName"_s, row.fallbackSystemName},
        {u"fallbackIconFill"_s, row.fallbackIconFill},
        {u"instructionText"_s, row.instructionText},
        {u"primaryActionTitle"_s, row.primaryActionTitle},
        {u"secondaryActionTitle"_s, row.secondaryActionTitle.value_or(QString())},
    };
}

} // namespace

HomeCreateFlowModel::HomeCreateFlowModel(QObject *parent)
    : QObject(parent)
    , m_creditsFooterText(u"Sign in for Credits"_s)
{}

HomeCreateFlowModel::~HomeCreateFlowModel() = default;

QString HomeCreateFlowModel::selectedFlow() const
{
    return m_selectedFlow ? sarn::rawValue(*m_selectedFlow) : QString();
}

void HomeCreateFlowModel::setPrompt(const QString &prompt)
{
    if (m_draft.prompt == prompt)
        return;
    // Taken before the write, because hasContent reads the draft itself. Going from "a" to "ab"
    // raises promptChanged alone; going from empty to "a" raises contentChanged too, unless a
    // reference already counts as content.
    const bool hadContent = hasContent();
    m_draft.prompt = prompt;
    Q_EMIT promptChanged();
    if (hadContent != hasContent())
        Q_EMIT contentChanged();
}

void HomeCreateFlowModel::setVariantCount(int count)
{
    // The count is stored as given, so callers bring it into range first.
    if (m_draft.variantCount == count)
        return;
    m_draft.variantCount = count;
    Q_EMIT variantCountChanged();
    // The cost is derived from the count, so its readers must be told as well.
    Q_EMIT creditCostChanged();
}

void HomeCreateFlowModel::clampVariantCount()
{
    setVariantCount(sarn::createShownVariantCount(m_draft.variantCount, m_maxVariantCount));
}

void HomeCreateFlowModel::setMaxVariantCount(int count)
{
    if (m_maxVariantCount != count) {
        m_maxVariantCount = count;
        Q_EMIT maxVariantCountChanged();
    }
    // Runs even when the maximum is unchanged, so the draft's count is fitted to it on every call.
    clampVariantCount();
}

void HomeCreateFlowModel::stepVariantCount(int delta)
{
    setVariantCount(
        sarn::createSteppedVariantCount(m_draft.variantCount, m_maxVariantCount, delta));
}

void HomeCreateFlowModel::setGenerateCreditCost(int cost)
{
    if (m_generateCreditCost == cost)
        return;
    m_generateCreditCost = cost;
    Q_EMIT creditCostChanged();
}

int HomeCreateFlowModel::creditCost() const
{
    if (m_generateCreditCost <= 0)
        return 0;
    // A cost of 5 with 3 variants gives 15; a count below 1 is charged as one variant.
    return m_generateCreditCost * std::max(m_draft.variantCount, 1);
}

void HomeCreateFlowModel::setCreditsFooterText(const QString &text)
{
    if (m_creditsFooterText == text)
        return;
    m_creditsFooterText = text;
    Q_EMIT creditsFooterTextChanged();
}

void HomeCreateFlowModel::setIsSignedIn(bool signedIn)
{
    if (m_isSignedIn == signedIn)
        return;
    m_isSignedIn = signedIn;
    Q_EMIT isSignedInChanged();
}

void HomeCreateFlowModel::setCanSubmit(bool can)
{
    if (m_canSubmit == can)
        return;
    m_canSubmit = can;
    Q_EMIT canSubmitChanged();
}

QString HomeCreateFlowModel::submitUnavailableReason() const
{
    return u"Sending a prompt to the Sarn.Kelm service is not part of this version yet."_s;
}

void HomeCreateFlowModel::setCanOpenConnector(bool can)
{
    if (m_canOpenConnector == can)
        return;
    m_canOpenConnector = can;
    Q_EMIT availabilityChanged();
}

void HomeCreateFlowModel::setCanDownloadSkill(bool can)
{
    if (m_canDownloadSkill == can)
        return;
    m_canDownloadSkill = can;
    Q_EMIT availabilityChanged();
}

QString HomeCreateFlowModel::connectorUnavailableReason() const
{
    return u"This build has no address for the Claude connector."_s;
}

QString HomeCreateFlowModel::skillUnavailableReason() const
{
    return u"Downloading the skill package is not part of this version yet."_s;
}

QString HomeCreateFlowModel::errorLine() const
{
    // A reference message hides the submission error without erasing it, so the error shows again
    // once the reference message is cleared.
    return m_referenceMessage.isEmpty() ? m_errorMessage : m_referenceMessage;
}

void HomeCreateFlowModel::setErrorMessage(const QString &message)
{
    // The visible line is compared, not the stored message: while a reference message is showing,
    // a new error changes nothing on screen and raises no signal.
    const QString before = errorLine();
    m_errorMessage = message;
    if (before != errorLine())
        Q_EMIT errorLineChanged();
}

void HomeCreateFlowModel::setReferenceMessage(const QString &message)
{
    const QString before = errorLine();
    m_referenceMessage = message;
    if (before != errorLine())
        Q_EMIT errorLineChanged();
}

QString HomeCreateFlowModel::referenceName() const
{
    return m_draft.reference ? m_draft.reference->name : QString();
}

QVariantList HomeCreateFlowModel::definitions() const
{
    QVariantList rows;
    for (const HomeCreateFlowDefinition &row : HomeCreateFlowDefinition::all())
        rows.append(definitionMap(row));
    return rows;
}

QVariantMap HomeCreateFlowModel::definition(const QString &flowID) const
{
    const std::optional<HomeCreateFlowID> id = sarn::createFlowID(flowID);
    // An unknown id gets the credits row, so a view always receives a full map; selectFlow, by
    // contrast, ignores such an id.
    return definitionMap(
        HomeCreateFlowDefinition::definition(id.value_or(HomeCreateFlowID::Credits)));
}

void HomeCreateFlowModel::setSelectedFlow(std::optional<HomeCreateFlowID> flow)
{
    if (m_selectedFlow == flow)
        return;
    m_selectedFlow = flow;
    Q_EMIT selectedFlowChanged();
}

void HomeCreateFlowModel::selectFlow(const QString &flowID)
{
    if (const std::optional<HomeCreateFlowID> id = sarn::createFlowID(flowID))
        setSelectedFlow(id);
}

void HomeCreateFlowModel::closeFlow()
{
    setSelectedFlow(std::nullopt);
}

void HomeCreateFlowModel::leavePage()
{
    setSelectedFlow(std::nullopt);
}

bool HomeCreateFlowModel::pasteFromClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Without clipboard data this gives false, as it does when paste finds nothing it can use.
    return data && paste(*data);
}

bool HomeCreateFlowModel::paste(const QMimeData &data)
{
    // The reading has three outcomes: an input starts a load, a refusal only shows its message,
    // and anything else is left to the caller. A refusal counts as handled, and leaves the current
    // reference and any running load alone.
    const HomeCreatePasteboardReading reading = sarn::referenceInput(data);
    if (const auto *input = std::get_if<HomeCreateReferenceInput>(&reading)) {
        receiveReferenceInput(*input);
        return true;
    }
    if (const auto *refusal = std::get_if<HomeCreateReferenceRefusal>(&reading)) {
        setReferenceMessage(refusal->message);
        return true;
    }
    return false;
}

namespace {

// The drag's offer as mime data; data holds only the image types the QML side read.
std::unique_ptr<QMimeData> dragData(const QList<QUrl> &urls, const QString &text,
                                    const QVariantMap &data)
{
    auto mime = std::make_unique<QMimeData>();
    if (!urls.isEmpty())
        mime->setUrls(urls);
    if (!text.isEmpty())
        mime->setText(text);
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        // Keys of other types are skipped, so only pictures are copied from the map.
        if (it.key().startsWith(u"image/"))
            mime->setData(it.key(), it.value().toByteArray());
    }
    return mime;
}

} // namespace

bool HomeCreateFlowModel::canAcceptDrop(const QList<QUrl> &urls, const QString &text,
                                        const QStringList &formats) const
{
    // The looser check looks at image types by name only: a byte stands for their data.
    std::unique_ptr<QMimeData> mime = dragData(urls, text, {});
    for (const QString &format : formats) {
        if (format.startsWith(u"image/"))
            mime->setData(format, QByteArrayLiteral("?"));
    }
    return sarn::canReadReferenceInput(*mime);
}

bool HomeCreateFlowModel::dropReference(const QList<QUrl> &urls, const QString &text,
                                        const QVariantMap &data)
{
    // A drop takes the same route as a paste, so true also covers a refused item whose reason is
    // now shown.
    const std::unique_ptr<QMimeData> mime = dragData(urls, text, data);
    return paste(*mime);
}

void HomeCreateFlowModel::chooseReferenceFile(const QUrl &url)
{
    // An empty address is not valid, so it starts no load and leaves the present reference as it
    // is.
    if (url.isValid())
        receiveReferenceInput(HomeCreateReferenceFile{url});
}

void HomeCreateFlowModel::setLoadingReference(bool loading)
{
    if (m_isLoadingReference == loading)
        return;
    m_isLoadingReference = loading;
    Q_EMIT isLoadingReferenceChanged();
}

void HomeCreateFlowModel::receiveReferenceInput(const HomeCreateReferenceInput &input)
{
    // Raising the number outdates earlier loads. They still run to their end, but applyReference
    // discards their results.
    const quint64 requestSeq = ++m_referenceRequestSeq;
    setReferenceMessage({});
    setLoadingReference(true);
    // Reading, decoding and encoding a large picture would stall the window.
    auto *watcher = new QFutureWatcher<HomeCreateReferenceResult>(this);
    // Connected before setFuture, so that a load that ends quickly cannot finish unnoticed. With
    // this object as context, the handler no longer runs once the model is gone.
    connect(watcher, &QFutureWatcher<HomeCreateReferenceResult>::finished, this,
            [this, watcher, requestSeq] {
                // Deletion waits for the event loop, so the watcher can still be read on the next
                // line.
                watcher->deleteLater();
                applyReference(watcher->result(), requestSeq);
            });
    // The input is copied for the worker, so the caller's object need not outlive this call.
    watcher->setFuture(QtConcurrent::run(&sarn::buildReferencePayload, input));
}

void HomeCreateFlowModel::applyReference(const HomeCreateReferenceResult &result,
                                         quint64 requestSeq)
{
    // An outdated result must not touch the loading flag, which may now belong to a newer request.
    // With requests 1 and 2 started, the result of 1 is dropped here whether it arrives first or
    // last.
    if (requestSeq != m_referenceRequestSeq)
        return;
    setLoadingReference(false);
    if (const auto *refusal = std::get_if<HomeCreateReferenceRefusal>(&result)) {
        // The reference already in the draft stays when its replacement is refused.
        setReferenceMessage(refusal->message);
        return;
    }
    const auto &payload = std::get<HomeCreateReferencePayload>(result);
    setReference(HomeCreateReferenceAsset{payload.name, payload.mime, payload.dataURL,
                                          payload.base64, payload.previewImage},
                 payload.previewDataURL);
    // Sent even when the new picture equals the old one and setReference changed nothing.
    Q_EMIT referenceApplied(payload.encodedBytes);
}

void HomeCreateFlowModel::removeReference()
{
    // Without this step, a load still running would put a picture back after the removal.
    ++m_referenceRequestSeq;
    setLoadingReference(false);
    setReferenceMessage({});
    setReference(std::nullopt, {});
}

void HomeCreateFlowModel::setReference(std::optional<HomeCreateReferenceAsset> reference,
                                       const QString &preview)
{
    if (m_draft.reference == reference)
        return;
    // Adding a picture to a draft that has a prompt leaves hasContent true, so only
    // referenceChanged is raised.
    const bool hadContent = hasContent();
    m_draft.reference = std::move(reference);
    m_referencePreview = preview;
    Q_EMIT referenceChanged();
    if (hadContent != hasContent())
        Q_EMIT contentChanged();
}

void HomeCreateFlowModel::performPrimaryAction(const QString &flowID)
{
    const std::optional<HomeCreateFlowID> id = sarn::createFlowID(flowID);
    if (!id)
        return;
    switch (*id) {
    case HomeCreateFlowID::Credits:
        // submit makes its own checks for availability, sign-in and content.
        submit();
        return;
    case HomeCreateFlowID::ClaudeMCP:
        // Checked before sign-in, so nobody is sent to the account sheet for an action that cannot
        // be run anyway.
        if (!m_canOpenConnector)
            return;
        if (!m_isSignedIn)
            Q_EMIT accountSheetRequested();
        else
            Q_EMIT connectorRequested();
        return;
    case HomeCreateFlowID::Skill:
        if (!m_canDownloadSkill)
            return;
        if (!m_isSignedIn)
            Q_EMIT accountSheetRequested();
        else
            Q_EMIT skillDownloadRequested();
        return;
    }
}

void HomeCreateFlowModel::performSecondaryAction(const QString &flowID)
{
    // The skill flow's "Learn" shows the home's Learn page.
    if (sarn::createFlowID(flowID) == HomeCreateFlowID::Skill)
        Q_EMIT learnRequested();
}

void HomeCreateFlowModel::submit()
{
    if (m_isSubmitting || !m_canSubmit)
        return;
    // Sign-in comes before the content check, so a signed-out user with an empty draft sees the
    // account sheet and not the error line.
    if (!m_isSignedIn) {
        Q_EMIT accountSheetRequested();
        return;
    }
    if (!hasContent()) {
        setErrorMessage(u"Add a prompt or reference image first."_s);
        return;
    }
    // Set before submitRequested goes out: a listener may answer within that signal, and
    // submissionEnded ignores an answer while the flag is false.
    m_isSubmitting = true;
    Q_EMIT isSubmittingChanged();
    setErrorMessage({});
    setReferenceMessage({});
    Q_EMIT submitRequested(m_draft.generateValue(m_maxVariantCount));
}

void HomeCreateFlowModel::submissionEnded(const HomeCreateSubmissionOutcome &outcome)
{
    // An answer with no submission under way is ignored, so a repeated one cannot clear a newly
    // begun draft.
    if (!m_isSubmitting)
        return;
    if (outcome.created) {
        // Success closes the flow and empties the draft; failure keeps both, so the user can try
        // again.
        setSelectedFlow(std::nullopt);
        resetDraft();
    } else {
        setErrorMessage(outcome.errorMessage);
    }
    // Cleared last, so a submit called from one of the signals above is still turned away.
    m_isSubmitting = false;
    Q_EMIT isSubmittingChanged();
}

void HomeCreateFlowModel::resetDraft()
{
    // A picture still on its way belonged to the draft just sent.
    ++m_referenceRequestSeq;
    setLoadingReference(false);
    // When the draft has both a prompt and a picture, contentChanged is raised once, by
    // setReference, since the picture still counts as content here.
    setPrompt({});
    setReference(std::nullopt, {});
    setVariantCount(1);
}
