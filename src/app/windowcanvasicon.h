// The standalone export sheet's canvas icon: the canvas taken as a library item's cover is (the
// one canvas picture, its retries, at most 960 px on its longer side), written to a file of its
// own in the window's private temporary folder, where the export reads it. Nothing is taken
// without a document or while another capture runs; each refusal and failure is said.
#pragma once

#include <app/documents/canvasiconsource.h>

#include <QObject>
#include <QTemporaryDir>

#include <memory>

struct SarnAccountCoverImage;
class MainWindowSettingsSource;
class MainWindowState;
class SarnErrorNotice;
class WindowCapture;

class WindowCanvasIcon final : public QObject, public CanvasIconSource
{
    Q_OBJECT

public:
    // All of them must outlive the icon source.
    WindowCanvasIcon(MainWindowState &state, const MainWindowSettingsSource &settings,
                     WindowCapture &capture, SarnErrorNotice &notice, QObject *parent = nullptr);
    ~WindowCanvasIcon() override;

    void captureCanvasIcon(std::function<void(std::optional<QUrl>)> done) override;

Q_SIGNALS:
    // The user asked for an icon of an open document: quiet work of the window's own that takes
    // the canvas picture (a preview backfill) gives way before the icon looks for a capture.
    void captureStarting();

private:
    // The cover as the icon's file; none after a failure it has shown.
    std::optional<QUrl> writeIcon(const SarnAccountCoverImage &cover);

    MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    WindowCapture &m_capture;
    SarnErrorNotice &m_notice;
    // Made with the first icon, removed with the window.
    std::unique_ptr<QTemporaryDir> m_folder;
};
