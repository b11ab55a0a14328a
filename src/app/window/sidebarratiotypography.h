// The canvas ratio and typeface choices of the sidebar's cards, the render resolution the
// resolution badge's popover sets, and the renderer's size and frame-rate reports the ratio card
// and the badge show. Each choice that changes anything is one undo step with the dirty state
// refreshed.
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
class SessionControllers;

class SidebarRatioTypography : public QObject,
                               public SidebarRatioTypographyRequests,
                               public RenderResolutionRequests
{
    Q_OBJECT

public:
    SidebarRatioTypography(MainWindowState &state, SessionControllers &session, EditorClock &clock,
                           QObject *parent = nullptr);

    void selectAspectRatio(const QString &ratio) override;
    void applyAutoRenderResolution() override;
    void applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked) override;
    // The renderer's size and frame-rate report, stored by the canvas's rule.
    void handleRenderMetrics(const SarnRenderMetricsEvent &event);

    void activateBasicFonts() override;
    // Reads the system's fonts in the background; a later load supersedes one still running.
    void loadLocalFonts() override;
    void selectTypographyFamily(const QString &family) override;
    void selectTypographyFace(const QString &faceKey) override;
    void setTypographyAxisValue(const QString &tag, double value) override;

private:
    SarnCanvasRatioState canvasRatioState() const;
    SarnDocumentRatio documentRatio() const;
    void applyCanvasRatioChange(const SarnCanvasRatioChange &change);
    void commitTypographyState(const SarnTypographyState &next,
                               const std::optional<SarnUndoCoalescingKey> &key);
    // Reads the installed fonts; when done, applies the pending family choice, else the result
    // of the Local switch.
    void startFontLoad();

    MainWindowState &m_state;
    SessionControllers &m_session;
    AspectRatioTransition *m_ratioTransition = nullptr;
    int m_fontLoadGeneration = 0;
    // The family the user chose before the Basic and Local switches replaced it; per document.
    SarnTypographyFamilyMemory m_familyMemory;
    // A family chosen while the installed fonts were being read for it.
    std::optional<QString> m_pendingFamily;
};
