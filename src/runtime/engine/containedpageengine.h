// Everything under one contained web page (ContainedWebPage.qml): a page the service chose, such
// as a learn article's embedded tool, shown like a tool is: its own profile that keeps nothing
// and judges every request (pagecontainment.h), behind the tool network proxy like every page of
// the process; no native channel, no permissions, no windows, no downloads, no file access, and
// its top frame never leaves the address it was given; and it is ended, saying why, when it holds
// more memory than a page may or stops answering (containedpagewatch.h).
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QUrl>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QtQml/qqmlregistration.h>

class ContainedPageWatch;
class ViewerRequestInterceptor;

class ContainedPageEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    // Why the page was ended, for the user; empty while it lives.
    Q_PROPERTY(QString endedNotice READ endedNotice NOTIFY ended)

public:
    explicit ContainedPageEngine(QObject *parent = nullptr);
    ~ContainedPageEngine() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    QQuickWebEngineProfile *profile() const { return m_profile; }
    // Requests of the page refused for reaching this computer or the local network.
    int refusedRequestCount() const;
    int refusedNavigationCount() const { return m_refusedNavigations; }
    QString endedNotice() const;

    // ---- called by ContainedWebPage.qml ----

    // The address the top frame may show: an http(s) address, else none at all.
    Q_INVOKABLE bool allows(const QUrl &address) const;
    // video: the page is our own page of the video at address, whose top frame shows as data.
    Q_INVOKABLE void handleNavigation(QWebEngineNavigationRequest *request, const QUrl &address,
                                      bool video);
    // A page of one muted, looping video filling it, paused until told to play.
    Q_INVOKABLE QString videoPage(const QUrl &address) const;
    Q_INVOKABLE void handleNewWindow(QWebEngineNewWindowRequest *request);

Q_SIGNALS:
    void viewChanged();
    void ended();

private:
    QPointer<QQuickItem> m_view;
    QQuickWebEngineProfile *m_profile;
    ViewerRequestInterceptor *m_requestInterceptor;
    ContainedPageWatch *m_watch;
    int m_refusedNavigations = 0;
};
