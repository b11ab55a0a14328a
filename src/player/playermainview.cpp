#include "playermainview.h"

#include "playerlog.h"
#include "playermodel.h"

#include <app/contentview.h>
#include <app/window/editorchrome.h>
#include <app/window/editorlayout.h>

PlayerMainView::PlayerMainView(SarnPlayerModel &model, SarnPreferencesStore &preferences,
                               QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_preferences(preferences)
{
    connect(&m_model, &SarnPlayerModel::stateChanged, this, &PlayerMainView::showCurrentPackage);
}

PlayerMainView::~PlayerMainView() = default;

EditorLayout *PlayerMainView::layout() const
{
    return m_content ? &m_content->layout() : nullptr;
}

EditorChrome *PlayerMainView::chrome() const
{
    return m_content ? &m_content->chrome() : nullptr;
}

void PlayerMainView::dismantle()
{
    if (m_content)
        m_content->handleDisappear();
}

void PlayerMainView::showCurrentPackage()
{
    const auto &package = m_model.package();
    const auto loadID = m_model.loadedPackageID();
    if (!package || !loadID) {
        retire();
        return;
    }
    if (*loadID == m_shownLoadID && m_content)
        return;
    retire();
    m_shownLoadID = *loadID;
    // The model has set the runtime's overrides: the view opens the package's document.
    m_content = std::make_unique<ContentView>(
        m_preferences, SarnMainViewMode{.standaloneConfiguration = package->manifest.configuration,
                                        .opensToolPackages = true});
    ContentView *content = m_content.get();
    connect(content, &ContentView::toolPackageChooserRequested, &m_model,
            &SarnPlayerModel::choosePackage);
    m_wasRendered = false;
    connect(content, &ContentView::previewChanged, this, [this, content] {
        const bool rendered = content->isDocumentRendered();
        if (rendered && !m_wasRendered)
            qCInfo(lcPlayer) << "document rendered" << m_shownLoadID;
        m_wasRendered = rendered;
    });
    Q_EMIT contentChanged();
}

void PlayerMainView::retire()
{
    if (!m_content)
        return;
    // Its pages stop while everything they were made in still stands; the window lets go of
    // its items next (they go on a later turn), and the view follows them.
    ContentView *old = m_content.release();
    old->handleDisappear();
    Q_EMIT contentChanged();
    old->deleteLater();
}
