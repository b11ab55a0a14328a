#include "assetfilereader.h"

namespace {

class DiskFiles final : public AssetFileReader
{
public:
    QFuture<SarnAssetLoadResult> startAssetLoad(const SarnAssetLoadRequest &request) override
    {
        return sarn::loadAssetItems(request);
    }
};

} // namespace

AssetFileReader &AssetFileReader::disk()
{
    static DiskFiles files;
    return files;
}
