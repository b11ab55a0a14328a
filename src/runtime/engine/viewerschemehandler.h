// Serves the private viewer scheme: the page the caller gives, at the viewer page address, the
// plain files of one folder beside it, and the one document on offer. Nothing else is ever read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class ViewerSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    explicit ViewerSchemeHandler(QObject *parent = nullptr);

    // The HTML served at the viewer page address, as UTF-8. Kept shared, never copied.
    void setPage(const QByteArray &html);
    const QByteArray &page() const { return m_page; }

    // The folder whose files are served beside the page; empty serves no files at all.
    void setResourceFolder(const QString &folder);
    const QString &resourceFolder() const { return m_folder; }

    // Offers a document, given as base64, at an address of its own, with an unguessable token,
    // replacing any offer not yet read. What the address serves is the decoded bytes: once, only
    // to a request from the viewer page's origin, and then it is forgotten.
    QUrl offerDocument(const QByteArray &base64);
    // The same for a document given as the bytes the address serves, read by the engine as they
    // are (nothing decoded on the GUI thread).
    QUrl offerDocumentBytes(const QByteArray &bytes);
    void withdrawDocument();

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    void reply(QWebEngineUrlRequestJob *job, const QByteArray &contentType,
               const QByteArray &bytes);

    void serveDocument(QWebEngineUrlRequestJob *job, const QString &token);
    QUrl offer(const QByteArray &document, bool isBase64);

    QByteArray m_page;
    QString m_folder;
    QString m_documentToken;
    QByteArray m_document;
    bool m_documentIsBase64 = true;
};
