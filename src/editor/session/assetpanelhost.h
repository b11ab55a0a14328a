// What the asset operations ask of the window: the open panel for asset files.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class AssetPanelHost
{
public:
    virtual ~AssetPanelHost() = default;

    // A panel choosing existing files (several when allowsMultiple), opening in startDirectory
    // (the system's choice when empty), titled by message, its confirm button titled prompt; done
    // gets the chosen files, none when cancelled.
    virtual void presentAssetOpenPanel(const QUrl &startDirectory, const QString &message,
                                       const QString &prompt, const QStringList &nameFilters,
                                       bool allowsMultiple,
                                       std::function<void(QList<QUrl>)> done) = 0;
};
