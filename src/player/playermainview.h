// The loaded package's main view: the editor's own, composed in standalone mode under the
// package's configuration, made anew for every package loaded so that each starts from empty
// editor state, and gone while nothing is loaded. The window shows it through the editor's
// window content; its File menu's Open asks the model for another package.
#pragma once

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ContentView;
class EditorChrome;
class EditorLayout;
class SarnPlayerModel;
class SarnPreferencesStore;

class PlayerMainView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player")
    Q_MOC_INCLUDE(<app / contentview.h>)
    Q_MOC_INCLUDE(<app / window / editorchrome.h>)
    Q_MOC_INCLUDE(<app / window / editorlayout.h>)

    // All three are null while no package is shown.
    Q_PROPERTY(ContentView *content READ content NOTIFY contentChanged)
    Q_PROPERTY(EditorLayout *layout READ layout NOTIFY contentChanged)
    Q_PROPERTY(EditorChrome *chrome READ chrome NOTIFY contentChanged)

public:
    PlayerMainView(SarnPlayerModel &model, SarnPreferencesStore &preferences,
                   QObject *parent = nullptr);
    ~PlayerMainView() override;

    ContentView *content() const { return m_content.get(); }
    // The window is going: the shown view's pages stop while the engine that made them stands.
    void dismantle();
    EditorLayout *layout() const;
    EditorChrome *chrome() const;

Q_SIGNALS:
    // A new view, or none: the window drops what showed the old one before it goes.
    void contentChanged();

private:
    void showCurrentPackage();
    void retire();

    SarnPlayerModel &m_model;
    SarnPreferencesStore &m_preferences;
    std::unique_ptr<ContentView> m_content;
    QUuid m_shownLoadID;
    bool m_wasRendered = false;
};
