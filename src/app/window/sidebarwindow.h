// What the controls sidebar asks of the window it sits in. The window implements it, so the
// sidebar cannot be made without every answer.
#pragma once

#include "mainwindowsettingssource.h"

#include <QString>

#include <optional>

// Fixed for the window's life: whether it runs inside an exported package, and its name.
struct SidebarWindowMode
{
    bool isStandaloneMode = false;
    QString standaloneAppName;
};

// Its windowSettings() give the window's colours and the stored sidebar width and side.
class SidebarWindow : public MainWindowSettingsSource
{
public:
    // The width of the window, for the width range the panel may take; 0 before it shows.
    virtual double windowWidth() const = 0;
    // The width of the editor area that holds the panel.
    virtual double editorAreaWidth() const = 0;
    // The sidebar keeps its side while a screen capture films the window.
    virtual bool isSidebarPlacementLocked() const = 0;
    virtual void presentDocumentInfo() = 0;
    // Asks to save changes, then closes the document.
    virtual void returnToHome() = 0;
    // The window has the hosted services the tool update needs; fixed for its life.
    virtual bool offersToolUpdate() const = 0;
    // Asked only while offersToolUpdate().
    virtual void submitToolUpdate() = 0;
    // Credits one update costs, by the account's last record; none without one.
    virtual std::optional<qint64> toolUpdateCreditCost() const = 0;
};
