// One preview of one document file: it reads the file's summary and payload, then shows the live
// render through the renderer it is handed, and falls back to the static views (cover or text)
// when the runtime files are missing, when the page fails to take or render the document, when
// the page stops answering, or when no render is confirmed within fallbackDelay. A file that
// cannot be read, or is not UTF-8, shows the read error. Each state but the live ones is final.
#pragma once

#include <preview/view/previewfile.h>
#include <runtime/editorclock.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class RendererPort;

class PreviewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the preview window")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // The file's name with its extension; the header's title when the document names none.
    Q_PROPERTY(QString fileName READ fileName NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString dimensions READ dimensions NOTIFY contentChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY contentChanged)
    Q_PROPERTY(QImage image READ image NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    // The read-error view's message: the file name, "Preview unavailable." and the reason.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY contentChanged)
    // The window size the current view asks for.
    Q_PROPERTY(QSizeF preferredSize READ preferredSize NOTIFY preferredSizeChanged)

public:
    // Live: the page is loading or rendering the document; Rendered: the page confirmed it.
    enum class State { Empty, Live, Rendered, Static, ReadError };
    Q_ENUM(State)

    static constexpr std::chrono::milliseconds fallbackDelay{9000};

    // viewerResourceRoot: where the editor runtime's files are (its "viewer" folder, else itself).
    explicit PreviewController(QString viewerResourceRoot,
                               EditorClock &clock = EditorClock::system(),
                               QObject *parent = nullptr);
    ~PreviewController() override;

    // Reads the file and ends in ReadError, in Static (no runtime files) or in Live, waiting for
    // showLive. Replaces whatever was shown before.
    void open(const QString &path);
    // Hands the document to the renderer and waits for its confirmation. The port stays the
    // caller's; it is dismantled here when the preview falls back.
    void showLive(RendererPort &port);
    // No renderer could be made for the live preview: the static views come at once.
    void rendererUnavailable();
    // Lets go of the renderer (dismantled) before its owner destroys it.
    void releaseRenderer();

    State state() const { return m_state; }
    QString fileName() const { return m_fileName; }
    QString title() const;
    QString dimensions() const;
    bool hasImage() const { return summary().image.has_value(); }
    QImage image() const { return summary().image.value_or(QImage()); }
    QString text() const { return summary().text; }
    QString errorMessage() const { return m_errorMessage; }
    QSizeF preferredSize() const { return m_preferredSize; }

Q_SIGNALS:
    void stateChanged();
    void contentChanged();
    void preferredSizeChanged();

private:
    const SarnPreviewSummary &summary() const;
    void setState(State state);
    void setPreferredSize(const QSizeF &size);
    void fallbackDue();
    void showStaticFallback();
    void showReadError(const QString &description);

    QString m_resourceRoot;
    EditorClock &m_clock;
    State m_state = State::Empty;
    QString m_fileName;
    std::optional<SarnPreviewFile> m_file;
    QString m_errorMessage;
    QSizeF m_preferredSize{980, 700};
    QUuid m_loadID;
    RendererPort *m_port = nullptr;
    // The pending fallback; 0 when none is.
    EditorClock::Token m_fallback = 0;
    // Connections to the renderer's coordinator, cut when the preview falls back.
    QList<QMetaObject::Connection> m_connections;
};
