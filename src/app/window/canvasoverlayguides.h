// The selected overlay's frame and handles as the window draws them over the canvas, from the
// page's reports of where they are (the page takes the pointer on them but draws none, so the
// tool's picture never holds them). Its one writer is the page's report; a new document or a
// page that ended shows none.
#pragma once

#include <document/overlayguides.h>

#include <QObject>
#include <QRectF>
#include <QVariantList>

#include <optional>

class CurrentSession;
class RendererCoordinator;

class CanvasOverlayGuides : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool isShown READ isShown NOTIFY guidesChanged)
    // In the page's pixels: the frame before its rotation, turned about its centre.
    Q_PROPERTY(QRectF frame READ frame NOTIFY guidesChanged)
    Q_PROPERTY(double rotation READ rotation NOTIFY guidesChanged)
    Q_PROPERTY(double lineWidth READ lineWidth NOTIFY guidesChanged)
    Q_PROPERTY(double handleSize READ handleSize NOTIFY guidesChanged)
    // Words being typed: the frame alone, without the rotate stem.
    Q_PROPERTY(bool isTyping READ isTyping NOTIFY guidesChanged)
    // Each handle as {name, x, y}, its centre.
    Q_PROPERTY(QVariantList handles READ handles NOTIFY guidesChanged)
    // clang-format on

public:
    explicit CanvasOverlayGuides(CurrentSession &current, QObject *parent = nullptr);

    bool isShown() const { return m_guides.has_value(); }
    QRectF frame() const;
    double rotation() const;
    double lineWidth() const;
    double handleSize() const;
    bool isTyping() const;
    QVariantList handles() const;
    const std::optional<SarnOverlayGuides> &guides() const { return m_guides; }

    // The page's reports arrive here; its end takes the guides away.
    void listenTo(const RendererCoordinator &page);
    void show(const std::optional<SarnOverlayGuides> &guides);

Q_SIGNALS:
    void guidesChanged();

private:
    std::optional<SarnOverlayGuides> m_guides;
};
