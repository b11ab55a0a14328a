// Where the asset operations read files: the disk, unless a test decides when each read finishes.
#pragma once

#include <editor/sidebar/assetloader.h>

#include <QFuture>

class AssetFileReader
{
public:
    virtual ~AssetFileReader() = default;

    // Starts reading the files of an asset load; the future finishes with the result.
    virtual QFuture<SarnAssetLoadResult> startAssetLoad(const SarnAssetLoadRequest &request) = 0;

    // The files themselves, read on a worker.
    static AssetFileReader &disk();
};
