// The canvas ratio and typeface choices of the sidebar's cards and the render resolution the
// resolution badge's popover sets, each made through the session's commands (one undo step with
// the dirty state refreshed); the installed fonts the typeface card reads.
#pragma once

#include <app/window/resolutionbadge.h>
#include <document/typographystate.h>
#include <editor/canvas/resolutionoperations.h>
#include <editor/canvas/typographyselection.h>
#include <editor/sidebar/sidebarrequests.h>
#include <runtime/editorclock.h>
#include <runtime/editorundosnapshot.h>

#include <QObject>
#include <QString>

#include <optional>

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
    void commitTypographyState(const SarnTypographyState &next,
                               const std::optional<SarnUndoCoalescingKey> &key);
    // Reads the installed fonts; when done, applies the pending family choice, else the result
    // of the Local switch.
    void startFontLoad();

    MainWindowState &m_state;
    int m_fontLoadGeneration = 0;
    // The family the user chose before the Basic and Local switches replaced it; per document.
    SarnTypographyFamilyMemory m_familyMemory;
    // A family chosen while the installed fonts were being read for it.
    std::optional<QString> m_pendingFamily;
};
