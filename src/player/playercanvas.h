// The loaded package's canvas: one renderer view in the window, fed the package's document as the
// model loads it, read-only. It plays the part of the editor's pump for a window with no editing:
// every new load is a page of its own, shown in the package's appearance.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

class RendererView;
class SarnPlayerModel;

class PlayerCanvas : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player")

    Q_PROPERTY(bool isRendered READ isRendered NOTIFY isRenderedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    explicit PlayerCanvas(SarnPlayerModel &model, QObject *parent = nullptr);
    ~PlayerCanvas() override;

    // Makes the renderer's web view in the container (once) and shows the current package.
    Q_INVOKABLE void attach(QQuickItem *container);
    // The page stops; the window is going.
    Q_INVOKABLE void dismantle();

    bool isRendered() const { return m_isRendered; }
    // Why the package's document cannot be shown; empty while it can.
    QString errorMessage() const { return m_errorMessage; }

Q_SIGNALS:
    void isRenderedChanged();
    void errorMessageChanged();

private:
    void showCurrentPackage();
    void setRendered(bool rendered);
    void setErrorMessage(const QString &message);

    SarnPlayerModel &m_model;
    std::unique_ptr<RendererView> m_view;
    QUuid m_shownLoadID;
    bool m_isRendered = false;
    QString m_errorMessage;
};
