/*
 * Takes one document from file to view: opening reads it and goes straight to the read error, to
 * the static views, or to Live, where a renderer handed over afterwards must confirm the load
 * before a timer runs out. A failed load, an ended page and the timeout share one way out, which
 * releases the renderer before it announces Static. Render and failure signals are matched by a
 * load identifier made for that load. A direct listener to stateChanged may call showLive or
 * rendererUnavailable while open is still running.
 */
#include "previewcontroller.h"

#include "previewlog.h"

#include <preview/view/previewpanelsize.h>
#include <runtime/renderer/rendererport.h>
#include <runtime/renderer/viewerpage.h>

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

PreviewController::PreviewController(QString viewerResourceRoot, EditorClock &clock,
                                     QObject *parent)
    : QObject(parent)
    , m_resourceRoot(std::move(viewerResourceRoot))
    , m_clock(clock)
{}

void PreviewController::fallbackDue()
{
    // The timer has fired, so its token is spent; clearing it keeps releaseRenderer from
    // cancelling it.
    m_fallback = 0;
    if (m_state != State::Live)
        return;
    sarn::logPreview(u"live preview timed out; using static fallback"_s);
    showStaticFallback();
}

PreviewController::~PreviewController()
{
    // The port is not owned: one still held here gets a dismantle call, so its owner must keep it
    // alive until then or have called releaseRenderer before.
    releaseRenderer();
}

const SarnPreviewSummary &PreviewController::summary() const
{
    // One shared empty summary lets the getters return a reference before a file is read and after
    // a read has failed.
    static const SarnPreviewSummary none;
    return m_file ? m_file->summary : none;
}

QString PreviewController::title() const
{
    return summary().title.value_or(m_fileName);
}

QString PreviewController::dimensions() const
{
    return summary().dimensions.value_or(QString());
}

void PreviewController::open(const QString &path)
{
    releaseRenderer();
    // Passing through Empty makes the next state a change even when it equals the former one:
    // Static followed by Static would emit nothing.
    setState(State::Empty);
    m_fileName = QFileInfo(path).fileName();
    m_errorMessage.clear();
    // Cleared before the read, so a failed one leaves no title, text or cover of the former file.
    m_file.reset();
    try {
        m_file = SarnPreviewFile::read(path);
    } catch (const SarnPreviewReadError &error) {
        showReadError(error.description());
        return;
    }
    Q_EMIT contentChanged();
    // The runtime shows documents, which are JSON objects: anything else (an empty file, an
    // array, broken JSON) it could only refuse.
    if (!m_file->parsed.isObject()) {
        sarn::logPreview(u"not a document the runtime can show; using static fallback"_s);
        showStaticFallback();
        return;
    }
    // The page the renderer would load: without the runtime's files it could never take the
    // document, so the static views come at once.
    const sarn::ViewerPageLoad page =
        sarn::prepareViewerPage(m_resourceRoot, RendererAppearance::Dark);
    if (page.resourceFolder.isEmpty()) {
        sarn::logPreview(u"viewer resources missing; using static fallback"_s);
        showStaticFallback();
        return;
    }
    // A 1920 x 1080 cover asks for 1100 x 690.75: a card 618.75 high plus the header's 72.
    setPreferredSize(hasImage() ? sarn::preferredPreviewSize(image().size()) : QSizeF(1100, 820));
    m_loadID = QUuid();
    // Comes last because a listener may call showLive inside this emit, which needs the file in
    // place; the preview may even be Static by the time open returns.
    setState(State::Live);
}

void PreviewController::showLive(RendererPort &port)
{
    // A settled preview takes no renderer, and a second call while a port is held changes nothing.
    if (m_state != State::Live || !m_file || m_port)
        return;
    m_port = &port;
    m_loadID = QUuid::createUuid();
    RendererCoordinator &coordinator = port.coordinator();
    // Connected before update is called, so a signal sent during that call is not missed.
    m_connections = {
        connect(&coordinator, &RendererCoordinator::documentRendered, this,
                [this](const QUuid &loadID) {
                    // A confirmation of another load (or of none) is not this preview's.
                    if (m_state != State::Live || loadID != m_loadID)
                        return;
                    sarn::logPreview(u"document rendered: rendered"_s);
                    m_clock.cancel(std::exchange(m_fallback, 0));
                    // The port and the connections stay, so a page that ends after it was rendered
                    // still brings the static views.
                    setState(State::Rendered);
                }),
        connect(&coordinator, &RendererCoordinator::documentLoadFailed, this,
                [this](const QUuid &loadID, const QString &message) {
                    // The state is not checked here: a failure of this load counts after Rendered
                    // too.
                    if (loadID != m_loadID)
                        return;
                    sarn::logPreview(u"native load error from viewer: "_s + message);
                    showStaticFallback();
                }),
        connect(&coordinator, &RendererCoordinator::pageEnded, this,
                [this](const QUuid &, PageEndReason reason) {
                    // The reason only picks the log line; the outcome is the same.
                    sarn::logPreview(reason == PageEndReason::TooMuchMemory
                                         ? u"the page held too much memory; using static fallback"_s
                                         : u"the page stopped responding; using static fallback"_s);
                    showStaticFallback();
                }),
        connect(&coordinator, &RendererCoordinator::pageProcessEnded, this,
                [this] {
                    sarn::logPreview(u"the page's process ended; using static fallback"_s);
                    showStaticFallback();
                }),
    };
    RendererInputs inputs = port.inputs();
    // Must come before the bytes and the JSON are dropped below, since the payload is built from
    // them. It can therefore be built once per open; the summary keeps its own text and cover for
    // a later fallback.
    inputs.documentBase64 = m_file->rendererPayload();
    // Only the summary is shown from here on: a large document's bytes and parsed JSON go.
    m_file->bytes = QByteArray();
    m_file->parsed = QJsonValue();
    inputs.previewLoadID = m_loadID;
    // The preview is always dark, shows no editing chrome and never asks for the camera.
    inputs.appearanceMode = RendererAppearance::Dark;
    inputs.allowsOverlayEditing = false;
    inputs.allowsCamera = false;
    // Started before update, so the nine seconds cover loading as well as rendering, and a
    // fallback raised inside update finds a token to cancel.
    m_fallback = m_clock.schedule(fallbackDelay, this, [this] { fallbackDue(); });
    port.update(inputs);
}

void PreviewController::rendererUnavailable()
{
    // A late call cannot replace a rendered page or a read error.
    if (m_state != State::Live)
        return;
    sarn::logPreview(u"the renderer could not be made; using static fallback"_s);
    showStaticFallback();
}

// Leaves the state alone and may be called repeatedly: each step does nothing once the timer, the
// connections and the port are gone.
void PreviewController::releaseRenderer()
{
    if (m_fallback)
        m_clock.cancel(std::exchange(m_fallback, 0));
    // Cut before the port is dismantled, so nothing the coordinator emits meanwhile comes back
    // into the handlers.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The pointer is cleared before the call, so a nested release cannot dismantle the port twice.
    if (RendererPort *port = std::exchange(m_port, nullptr))
        port->dismantle();
}

void PreviewController::showStaticFallback()
{
    // Released before the state changes, because a listener to Static may discard the renderer.
    releaseRenderer();
    // Only a cover changes the window's size; the text keeps the size in force.
    if (hasImage())
        setPreferredSize(sarn::preferredPreviewSize(image().size()));
    setState(State::Static);
}

void PreviewController::showReadError(const QString &description)
{
    m_errorMessage = m_fileName + u"\n\nPreview unavailable.\n"_s + description;
    // Sent before the state changes, so a view that switches on ReadError already finds its
    // message.
    Q_EMIT contentChanged();
    setPreferredSize({720, 420});
    setState(State::ReadError);
}

void PreviewController::setState(State state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a listener that reads the state or calls back in meets the new
    // one.
    m_state = state;
    Q_EMIT stateChanged();
}

void PreviewController::setPreferredSize(const QSizeF &size)
{
    // QSizeF compares approximately, so a mere rounding difference emits nothing.
    if (size == m_preferredSize)
        return;
    m_preferredSize = size;
    Q_EMIT preferredSizeChanged();
}
