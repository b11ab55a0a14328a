#include "sessionenvironment.h"

#include "assetpanelhost.h"
#include "sessionnotices.h"

#include <runtime/editorclock.h>

namespace {

class UnansweredPanels final : public AssetPanelHost
{
public:
    void presentAssetOpenPanel(const QUrl &, const QString &, const QString &, const QStringList &,
                               bool, std::function<void(QList<QUrl>)>) override
    {}
};

class SilentNotices final : public SessionNotices
{
public:
    void presentErrorNotice(const QString &) override {}
    void clearErrorNotice() override {}
    void presentSavedFile(const QString &, const QString &) override {}
};

} // namespace

SarnSessionEnvironment SarnSessionEnvironment::detached(EditorClock &clock)
{
    static UnansweredPanels panels;
    static SilentNotices notices;
    return {clock, panels, notices};
}

SarnSessionEnvironment SarnSessionEnvironment::detached()
{
    return detached(EditorClock::system());
}
