/*
 * Keeps one QML page alive inside this item exactly as far as its window allows: made once the
 * item is complete and its window visible, deleted when the window hides or the item leaves it.
 * The setters store their values whether or not a page exists, and makePage hands the stored
 * values to each new page. Completion, a change of window and the window's showing all call
 * makePage, which checks the conditions itself, so their order does not matter.
 */
#include "containedpagehost.h"

#include "enginelog.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

using namespace Qt::Literals::StringLiterals;

ContainedPageHost::ContainedPageHost(QQuickItem *parent)
    : QQuickItem(parent)
{}

ContainedPageHost::~ContainedPageHost()
{
    // Being the visual parent does not make this item the page's owner, so the page has to be
    // deleted here.
    endPage();
}

void ContainedPageHost::endPage()
{
    delete m_page;
}

void ContainedPageHost::setAddress(const QUrl &address)
{
    if (address == m_address)
        return;
    m_address = address;
    if (m_page)
        m_page->setProperty("address", m_address);
    Q_EMIT addressChanged();
}

void ContainedPageHost::setShowsVideo(bool video)
{
    if (video == m_showsVideo)
        return;
    // Unlike the address, this is not passed to a living page; the next page made takes it.
    m_showsVideo = video;
    Q_EMIT showsVideoChanged();
}

void ContainedPageHost::setPageObjectName(const QString &name)
{
    if (name == m_pageObjectName)
        return;
    m_pageObjectName = name;
    if (m_page)
        m_page->setObjectName(name);
    Q_EMIT pageObjectNameChanged();
}

void ContainedPageHost::componentComplete()
{
    QQuickItem::componentComplete();
    makePage();
}

void ContainedPageHost::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_page)
        m_page->setSize(newGeometry.size());
}

// The page lives while its window shows: a closed window's page ends before the engine does.
void ContainedPageHost::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // Without this, the window just left could still make or end the page when it shows or hides.
    QObject::disconnect(m_windowShown);
    if (!value.window) {
        endPage();
        return;
    }
    m_windowShown = connect(value.window, &QWindow::visibleChanged, this, [this](bool shown) {
        if (shown)
            makePage();
        else
            endPage();
    });
    // A window that is already visible sends no signal, so try at once.
    makePage();
}

void ContainedPageHost::makePage()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || m_page || !isComponentComplete() || !window() || !window()->isVisible())
        return;
    QQmlComponent component(engine, QUrl(u"qrc:/qt/qml/Sarn/Renderer/ContainedWebPage.qml"_s));
    // Creation is split in two so that the properties below are set before the page completes.
    QObject *made = component.beginCreate(engine->rootContext());
    auto *page = qobject_cast<QQuickItem *>(made);
    if (!page) {
        qCWarning(lcEngineRender) << "the contained page could not be made:"
                                  << component.errorString();
        delete made;
        return;
    }
    // Keeps the JavaScript garbage collector from deleting the page; endPage does that.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    page->setObjectName(m_pageObjectName);
    page->setProperty("showsVideo", m_showsVideo);
    page->setProperty("address", m_address);
    component.completeCreate();
    page->setParentItem(this);
    page->setSize(size());
    m_page = page;
    Q_EMIT pageChanged();
}
