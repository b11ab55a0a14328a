// The player's one model: which package is open, how far its loading got, the name and icon the
// window and the desktop show for it, and the packages lying next to the player. It hands a
// loaded package to the standalone runtime's overrides before it reports it loaded, so whatever
// shows the package finds its configuration, document and icon there. Nothing is kept between
// runs.
#pragma once

#include "toolpackage.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class SarnPlayerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player")

    Q_PROPERTY(LoadState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(int iconRevision READ iconRevision NOTIFY iconChanged)
    Q_PROPERTY(QVariantList nearbyPackages READ nearbyPackagesForViews NOTIFY nearbyPackagesChanged)
    Q_PROPERTY(bool canShowIdleContent READ canShowIdleContent NOTIFY canShowIdleContentChanged)
    Q_PROPERTY(QString loadedPackageID READ loadedPackageIDText NOTIFY stateChanged)
    Q_PROPERTY(QString pendingFullscreenRequestID READ pendingFullscreenRequestIDText NOTIFY
                   pendingFullscreenRequestIDChanged)
    Q_PROPERTY(QString appearanceModeRawValue READ appearanceModeRawValue NOTIFY stateChanged)
    Q_PROPERTY(QColor editorBackgroundColor READ editorBackgroundColor NOTIFY stateChanged)
    Q_PROPERTY(bool allowsFullscreen READ allowsFullscreen NOTIFY stateChanged)
    Q_PROPERTY(QString packagePath READ packagePath NOTIFY stateChanged)

public:
    enum class LoadState { Idle, Loading, Loaded, Failed };
    Q_ENUM(LoadState)

    struct NearbyPackage
    {
        QString id; // the folder's path
        QUrl url;
        QString displayName;
        QImage iconImage; // null without a readable icon

        bool operator==(const NearbyPackage &) const = default;
    };

    // Packages are looked for in nearbyFolder (the player's own folder in the program);
    // defaultIcon is the player's own.
    explicit SarnPlayerModel(QString nearbyFolder, QImage defaultIcon, QObject *parent = nullptr);
    ~SarnPlayerModel() override;

    LoadState state() const { return m_state; }
    QString failureMessage() const { return m_failureMessage; }
    const std::optional<SarnToolPackage> &package() const { return m_package; }
    QString displayName() const;
    QImage iconImage() const { return m_iconImage; }
    QImage defaultIconImage() const { return m_defaultIconImage; }
    // The icon the views and the desktop show: the package's, else the player's own.
    QImage shownIcon() const;
    int iconRevision() const { return m_iconRevision; }
    std::optional<QString> previewDisplayName() const { return m_previewDisplayName; }
    const QList<NearbyPackage> &nearbyPackages() const { return m_nearbyPackages; }
    QVariantList nearbyPackagesForViews() const;
    bool canShowIdleContent() const { return m_canShowIdleContent; }
    std::optional<QUuid> loadedPackageID() const { return m_loadedPackageID; }
    std::optional<QUuid> pendingFullscreenRequestID() const { return m_pendingFullscreenRequestID; }
    QString appearanceModeRawValue() const;
    // Invalid for the default background.
    QColor editorBackgroundColor() const;
    // With nothing loaded the window may go full screen.
    bool allowsFullscreen() const;
    QString packagePath() const;

    // Reads the package at the URL and makes it current, or ends in the failed state with the
    // reason; a package shown before is closed either way.
    Q_INVOKABLE void loadPackage(const QUrl &url);
    // The empty state's button: the one package next to the player, else the open panel.
    Q_INVOKABLE void openPackage();
    // The packages handed over at launch, in order; with none, the one package lying next to the
    // player, so that a player started from an unpacked export shows its tool. Two or more
    // next to it wait for the user's choice.
    void loadLaunchPackages(const QList<QUrl> &urls);
    // Asks the window for the open panel.
    Q_INVOKABLE void choosePackage();
    // The current package read again from its folder, as a new load.
    Q_INVOKABLE void reloadPackage();
    Q_INVOKABLE void refreshNearbyPackages();
    // The idle content may show once the first moment of idleness passed (0.18 s).
    Q_INVOKABLE void revealIdleContent();
    Q_INVOKABLE void acknowledgeFullscreenRequest(const QString &requestID);

    // The packages in the folder, sorted by name as a file manager sorts them.
    static QList<NearbyPackage> scanNearbyPackages(const QString &folder);
    // The six-digit colour text of the configuration; invalid for anything else.
    static QColor colorFromHex(const QString &text);
    static constexpr int idleRevealDelayMs = 180;

Q_SIGNALS:
    void stateChanged();
    void displayNameChanged();
    void iconChanged();
    void nearbyPackagesChanged();
    void canShowIdleContentChanged();
    void pendingFullscreenRequestIDChanged();
    // The window shows the open panel and hands the chosen folder to loadPackage.
    void packageChooserRequested();

private:
    QString loadedPackageIDText() const;
    QString pendingFullscreenRequestIDText() const;
    void setState(LoadState state, const QString &failureMessage = {});
    void setIcon(const QImage &image);
    void setPreviewDisplayName(const std::optional<QString> &name);
    void setCanShowIdleContent();
    void resetLoadedPackage();
    void applyApplicationIcon() const;

    QString m_nearbyFolder;
    LoadState m_state = LoadState::Idle;
    QString m_failureMessage;
    std::optional<SarnToolPackage> m_package;
    QImage m_iconImage;
    QImage m_defaultIconImage;
    int m_iconRevision = 0;
    std::optional<QString> m_previewDisplayName;
    QList<NearbyPackage> m_nearbyPackages;
    bool m_canShowIdleContent = false;
    std::optional<QUuid> m_loadedPackageID;
    std::optional<QUuid> m_pendingFullscreenRequestID;
};
