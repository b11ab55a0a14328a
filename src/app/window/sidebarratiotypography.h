// The canvas ratio and typeface choices of the sidebar's cards and the render resolution the
// resolution badge's popover sets, handed to the open session: its commands and its typography.
#pragma once

#include <app/window/resolutionbadge.h>
#include <editor/sidebar/sidebarrequests.h>

#include <QObject>
#include <QString>

class MainWindowState;

class SidebarRatioTypography : public QObject,
                               public SidebarRatioTypographyRequests,
                               public RenderResolutionRequests
{
    Q_OBJECT

public:
    explicit SidebarRatioTypography(MainWindowState &state, QObject *parent = nullptr);

    void selectAspectRatio(const QString &ratio) override;
    void applyAutoRenderResolution() override;
    void applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked) override;

    void activateBasicFonts() override;
    // Reads the system's fonts in the background; a later load supersedes one still running.
    void loadLocalFonts() override;
    void selectTypographyFamily(const QString &family) override;
    void selectTypographyFace(const QString &faceKey) override;
    void setTypographyAxisValue(const QString &tag, double value) override;

private:
    MainWindowState &m_state;
};
