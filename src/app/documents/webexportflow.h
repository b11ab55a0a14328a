// The window's web export: the commands open the sheet for a format; its "Export File" asks
// where to save, makes the document's text with the editor's current state (on a worker, so a
// large document does not hold the window), and hands it to the renderer page, which builds the
// file. The page's answer, matched by id, is written atomically to the chosen file and ends in
// the completion alert, or in a notice saying what failed. One export runs at a time; one whose
// answer never comes ends after answerTimeout with a notice, so the sheet is never stuck.
#pragma once

#include "webexportsheet.h"

#include <export/webexportrecords.h>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <exception>
#include <optional>

class MainWindowState;
class SarnErrorNotice;
class WindowDialogs;

// Where the flow's requests go: the window's renderer page.
class WebExportPort
{
public:
    virtual ~WebExportPort() = default;
    // The page builds the file from the document (its UTF-8 JSON) and the options
    // {format, mode, layout}; its answer, or the renderer's failure, comes back to
    // WebExportFlow::handleAnswer once.
    virtual void requestWebExport(const QUuid &id, const QByteArray &documentJson,
                                  const QJsonObject &options) = 0;
    // The flow no longer wants the answer of the request (it did not finish in time):
    // none comes, and the page frees what it built for it.
    virtual void cancelWebExport(const QUuid &id) = 0;
};

class WebExportFlow : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds answerTimeout{120};

    WebExportFlow(MainWindowState &state, WindowDialogs &dialogs, SarnErrorNotice &notice,
                  QObject *parent = nullptr);
    ~WebExportFlow() override;

    WebExportSheet *sheet() const { return m_sheet; }
    // The renderer, once the window's canvas exists; until then an export fails with the
    // preview's not-ready notice.
    void setPort(WebExportPort *port) { m_port = port; }

    void presentWebExportSheet(SarnWebExportFormat format);
    void exportWeb(const SarnWebExportDraft &draft);
    // An answer of the page ({requestID, content, fileName, mime, error}).
    void handleAnswer(const QJsonObject &answer);
    void handleEvent(const SarnWebExportEvent &event);

    bool isWebExporting() const { return m_pending.has_value(); }
    const std::optional<SarnPendingWebExport> &pendingWebExport() const { return m_pending; }

Q_SIGNALS:
    // A file was written (before its alert is answered).
    void webExportWritten(const QUrl &outputURL);

private:
    struct Prepared;
    void dismissSheet();
    void chooseOutput(const SarnWebExportDraft &draft, const QUrl &chosen);
    void begin(const SarnWebExportDraft &draft, const QUrl &output);
    void send(const QUuid &id, const Prepared &prepared);
    void writeFile(const SarnWebExportEvent &event);
    void finishWrite(const QUrl &output, const std::exception_ptr &failure);
    void endWebExport();
    void refreshEstimate();

    MainWindowState &m_state;
    WindowDialogs &m_dialogs;
    SarnErrorNotice &m_notice;
    WebExportPort *m_port = nullptr;
    WebExportSheet *m_sheet = nullptr;
    QTimer m_timeout;
    std::optional<SarnPendingWebExport> m_pending;
    // The answer is in: the export ends when its alert is closed.
    bool m_isFinishing = false;
    // Each estimate asked for; an older answer arriving late changes nothing.
    quint64 m_estimateGeneration = 0;
};
