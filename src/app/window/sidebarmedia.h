// The requests of the sidebar's camera card, asset card and asset fields, carried out by the
// current session: its commands edit, its asset operations read picked and dropped files.
#pragma once

#include <editor/sidebar/sidebarrequests.h>

class EditorAssets;
class EditorCommands;
class MainWindowState;

class SidebarMedia : public SidebarMediaRequests
{
public:
    explicit SidebarMedia(MainWindowState &state);

    void toggleCamera() override;
    void toggleCanvasFeed() override;
    void pickAssetFiles(SarnAssetMode mode, bool append) override;
    void clearAssets() override;
    void removeAssetItem(qsizetype index) override;
    void toggleAssetPlayback() override;
    void pickControlAssetFiles(const SarnControl &control, bool append) override;
    void importDroppedControlAssets(const QList<QUrl> &files, const SarnControl &control,
                                    bool append) override;
    void clearAssetField(const QString &controlKey) override;
    void removeAssetFieldItem(const QString &controlKey, qsizetype index) override;
    void sendAssetPlayback(const QString &controlKey, SarnAssetPlaybackUpdate::Action action,
                           std::optional<double> seconds) override;

private:
    EditorCommands &commands() const;
    EditorAssets &assets() const;

    MainWindowState &m_state;
};
