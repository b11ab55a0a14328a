// Holds one contained web page (ContainedWebPage.qml) for a view that may go at any moment (an
// article closed, an embed scrolled far away). The page is made in the engine's root context and
// ended with its holder, at once: a web view whose own context went first, as a Loader's item's
// does before the item is deleted, still hears from its page, and a navigation then reaches an
// engine it no longer has.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ContainedPageHost : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(bool showsVideo READ showsVideo WRITE setShowsVideo NOTIFY showsVideoChanged)
    // The page (a ContainedWebPage), once made.
    Q_PROPERTY(QQuickItem *page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString pageObjectName READ pageObjectName WRITE setPageObjectName NOTIFY
                   pageObjectNameChanged)

public:
    explicit ContainedPageHost(QQuickItem *parent = nullptr);
    ~ContainedPageHost() override;

    QUrl address() const { return m_address; }
    void setAddress(const QUrl &address);
    bool showsVideo() const { return m_showsVideo; }
    void setShowsVideo(bool video);
    QQuickItem *page() const { return m_page; }
    QString pageObjectName() const { return m_pageObjectName; }
    void setPageObjectName(const QString &name);

Q_SIGNALS:
    void addressChanged();
    void showsVideoChanged();
    void pageChanged();
    void pageObjectNameChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void makePage();
    void endPage();

    QUrl m_address;
    bool m_showsVideo = false;
    QString m_pageObjectName;
    QPointer<QQuickItem> m_page;
    QMetaObject::Connection m_windowShown;
};
