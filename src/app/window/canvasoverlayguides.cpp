/*
 * Keeps the page's latest guides as one optional value and derives each property from it, with
 * neutral values while it is empty. Page reports, the end of the page or of its process and a
 * replaced document all end in show(), which stores the value and sends one signal for all
 * properties together. A page's reports arrive only after listenTo() has been called with it.
 */
#include "canvasoverlayguides.h"

#include <editor/session/currentsession.h>
#include <runtime/renderer/renderercoordinator.h>

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

CanvasOverlayGuides::CanvasOverlayGuides(CurrentSession &current, QObject *parent)
    : QObject(parent)
{
    // A new document starts without a selection; its page reports one when it has it.
    connect(&current, &CurrentSession::replaced, this, [this] { show(std::nullopt); });
}

QRectF CanvasOverlayGuides::frame() const
{
    return m_guides ? m_guides->frame : QRectF();
}

double CanvasOverlayGuides::rotation() const
{
    return m_guides ? m_guides->rotation : 0;
}

double CanvasOverlayGuides::lineWidth() const
{
    // The fallback is 1 here, while rotation and handle size fall back to 0.
    return m_guides ? m_guides->lineWidth : 1;
}

double CanvasOverlayGuides::handleSize() const
{
    return m_guides ? m_guides->handleSize : 0;
}

bool CanvasOverlayGuides::isTyping() const
{
    return m_guides && m_guides->typing;
}

QVariantList CanvasOverlayGuides::handles() const
{
    QVariantList list;
    if (!m_guides)
        return list;
    for (const SarnOverlayGuides::Handle &handle : m_guides->handles)
        list.append(QVariantMap{
            {u"name"_s, handle.name}, {u"x"_s, handle.centre.x()}, {u"y"_s, handle.centre.y()}});
    return list;
}

void CanvasOverlayGuides::listenTo(const RendererCoordinator &page)
{
    connect(&page, &RendererCoordinator::overlayGuidesEvent, this, &CanvasOverlayGuides::show);
    connect(&page, &RendererCoordinator::pageProcessEnded, this, [this] { show(std::nullopt); });
    connect(&page, &RendererCoordinator::pageEnded, this, [this] { show(std::nullopt); });
}

void CanvasOverlayGuides::show(const std::optional<SarnOverlayGuides> &guides)
{
    // An equal report ends here, so bindings do not read everything again and rebuild the handle
    // list.
    if (m_guides == guides)
        return;
    m_guides = guides;
    Q_EMIT guidesChanged();
}
