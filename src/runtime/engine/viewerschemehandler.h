// Serves the private viewer scheme: the page the caller gives, at the viewer page address, and the
// plain files of one folder beside it. Nothing else is ever read.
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

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    void reply(QWebEngineUrlRequestJob *job, const QByteArray &contentType,
               const QByteArray &bytes);

    QByteArray m_page;
    QString m_folder;
};
