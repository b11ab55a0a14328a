// The previewer's composition root: the controller, the window's QML and, while the preview is
// live, one renderer view in the window's live card. Nothing of the editor's window is here.
#pragma once

#include "previewcontroller.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

class RendererView;

class PreviewWindow : public QObject
{
    Q_OBJECT

public:
    explicit PreviewWindow(const QString &viewerResourceRoot, QObject *parent = nullptr);
    ~PreviewWindow() override;

    // Makes the window; false (with a warning) when its QML cannot be loaded.
    bool create();
    // Shows the document at path in the window.
    void open(const QString &path);

    PreviewController &controller() { return m_controller; }
    QQuickWindow *window() const { return m_window; }
    // The live card's page while the preview is live; null otherwise.
    QQuickItem *liveItem() const;

Q_SIGNALS:
    // The preview reached its final view: rendered, fallen back or unreadable.
    void settled();

private:
    void stateChanged();

    QString m_resourceRoot;
    QQmlEngine m_engine;
    PreviewController m_controller;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<RendererView> m_renderer;
};
