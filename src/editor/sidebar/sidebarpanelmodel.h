// What the controls sidebar panel shows, as one object the QML views bind to: the header's
// title and save state, the cards (a diffing list model, so an edit repaints one card), the
// control values (one notifying entry per control key, so an edit repaints one row), the ratio
// chips, the typography card's choices, and the panel's width, side and placement drag. The
// editor window feeds it; every user request leaves through SidebarActions or the two panel
// handlers. It owns no editor state.
#pragma once

#include "sectionlist.h"
#include "sidebaractions.h"
#include "sidebarplacement.h"

#include <document/controls.h>
#include <document/typographystate.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlPropertyMap;
class SidebarCardListModel;

// The panel's inputs from the window that are not cards, values, ratio or typography.
struct SidebarPanelInputs
{
    QString documentTitle;
    bool isCloudDocument = false;
    bool isDocumentDirty = false;
    bool isStandaloneMode = false;
    QString standaloneAppName;
    bool isOverlay = false;
    double sidebarWidth = sarn::sidebarmetrics::defaultWidth;
    sarn::SidebarWidthBounds widthRange;
    double containerWidth = 0;
    sarn::SidebarPanelSide side = sarn::SidebarPanelSide::Leading;
    bool placementLocked = false;

    bool operator==(const SidebarPanelInputs &) const = default;
};

// How the panel reports its own geometry requests: a new width (the window clamps and stores
// it) and a new side.
struct SidebarPanelHandlers
{
    std::function<void(double)> setSidebarWidth;
    std::function<void(sarn::SidebarPanelSide)> setSidebarPlacement;
    sarn::SidebarFeedback feedback;
};

class SidebarPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor window makes the sidebar's model.")

public:
    explicit SidebarPanelModel(QObject *parent = nullptr);
    ~SidebarPanelModel() override;

    // --- The window's side -------------------------------------------------------------
    void setActions(SidebarActions actions);
    void setHandlers(SidebarPanelHandlers handlers);
    void setInputs(const SidebarPanelInputs &inputs);
    // The cards in order with their separators, drag highlight and expansion.
    void setSectionList(const SidebarSectionList &list);
    // Every control value the cards show (the runtime's, else the schema's default); only
    // entries whose value changed notify.
    void setControlValues(const QMap<QString, SarnControlValue> &values);
    // The ratio text in force (any form); the chips follow it.
    void setRatio(const QString &ratio);
    void setTypography(const SarnTypographyState &state, bool isLoadingFonts);

    const SidebarPanelInputs &inputs() const { return m_inputs; }
    SidebarCardListModel *cards() const { return m_cards; }
    QQmlPropertyMap *values() const { return m_values; }

private:
    SidebarActions m_actions;
    SidebarPanelHandlers m_handlers;
    SidebarPanelInputs m_inputs;
    SidebarCardListModel *m_cards = nullptr;
    QQmlPropertyMap *m_values = nullptr;
};
