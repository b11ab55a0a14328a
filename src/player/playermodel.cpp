#include "playermodel.h"

#include "playerlog.h"

#include <document/nameorder.h>
#include <export/standaloneruntime.h>
#include <imaging/imagedecoding.h>
#include <platform/programname.h>
#include <platform/regularfile.h>
#include <settings/hexcolortext.h>

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Icons are shown at most at 112 points, twice that on a dense screen.
constexpr int iconDecodeSide = 256;
constexpr qint64 maximumIconBytes = 64 * 1024 * 1024;

QImage loadIcon(const std::optional<QUrl> &url)
{
    if (!url)
        return {};
    QFile file;
    if (sarn::openRegularFile(file, url->toLocalFile()))
        return {};
    const SarnLimitedRead read = sarn::readWithinLimit(file, maximumIconBytes);
    if (read.outcome != SarnLimitedRead::Outcome::Read)
        return {};
    SarnImageDecodeRule rule;
    rule.scaledSize = [](const QSize &declared) {
        if (std::max(declared.width(), declared.height()) <= iconDecodeSide)
            return QSize();
        return declared.scaled(iconDecodeSide, iconDecodeSide, Qt::KeepAspectRatio);
    };
    return sarn::decodeImage(read.bytes, rule).value_or(QImage());
}

} // namespace

SarnPlayerModel::SarnPlayerModel(QString nearbyFolder, QImage defaultIcon, QObject *parent)
    : QObject(parent)
    , m_nearbyFolder(std::move(nearbyFolder))
    , m_defaultIconImage(std::move(defaultIcon))
{
    applyApplicationIcon();
    refreshNearbyPackages();
}

SarnPlayerModel::~SarnPlayerModel() = default;

QString SarnPlayerModel::displayName() const
{
    if (m_package)
        return sarn::resolvedDisplayName(m_package->manifest);
    return m_previewDisplayName.value_or(sarn::playerProgramName);
}

QImage SarnPlayerModel::shownIcon() const
{
    return m_iconImage.isNull() ? m_defaultIconImage : m_iconImage;
}

QVariantList SarnPlayerModel::nearbyPackagesForViews() const
{
    QVariantList list;
    for (const NearbyPackage &package : m_nearbyPackages)
        list.append(QVariantMap{{u"id"_s, package.id},
                                {u"url"_s, package.url},
                                {u"displayName"_s, package.displayName}});
    return list;
}

QString SarnPlayerModel::appearanceModeRawValue() const
{
    return m_package ? m_package->manifest.configuration.appearanceModeRawValue : u"auto"_s;
}

QColor SarnPlayerModel::editorBackgroundColor() const
{
    if (!m_package)
        return {};
    const SarnStandaloneAppConfiguration &configuration = m_package->manifest.configuration;
    const QString &mode = configuration.editorBackgroundModeRawValue;
    if (mode == u"white")
        return Qt::white;
    if (mode == u"black")
        return Qt::black;
    if (mode == u"gray")
        return QColor(115, 117, 122);
    if (mode == u"custom")
        return colorFromHex(configuration.editorBackgroundCustomColorHex);
    return {};
}

bool SarnPlayerModel::allowsFullscreen() const
{
    return !m_package || m_package->manifest.configuration.allowsFullscreen;
}

QString SarnPlayerModel::packagePath() const
{
    return m_package ? m_package->url.toLocalFile() : QString();
}

void SarnPlayerModel::loadPackage(const QUrl &url)
{
    setCanShowIdleContent();
    qCInfo(lcPlayer) << "opening" << url.toString();
    try {
        const SarnToolPackagePreview preview = SarnToolPackagePreview::read(url);
        setPreviewDisplayName(preview.displayName);
        setIcon(loadIcon(preview.iconURL));
    } catch (const SarnToolPackageError &) {
        // The full read below reports why.
        setPreviewDisplayName(std::nullopt);
        setIcon({});
    }
    applyApplicationIcon();
    setState(LoadState::Loading);

    std::optional<SarnToolPackage> package;
    try {
        package = SarnToolPackage::read(url);
    } catch (const SarnToolPackageError &error) {
        resetLoadedPackage();
        qCInfo(lcPlayer) << "package failed:" << error.message();
        setState(LoadState::Failed, error.message());
        return;
    }
    const QImage icon = loadIcon(package->iconURL);
    SarnStandaloneRuntime::setConfigurationOverride(package->manifest.configuration);
    SarnStandaloneRuntime::setDocumentURLOverride(package->documentURL);
    SarnStandaloneRuntime::setIconURLOverride(package->iconURL);
    const bool startsFullscreen = package->manifest.configuration.startsFullscreen;
    m_package = std::move(package);
    setIcon(icon);
    m_previewDisplayName.reset();
    m_loadedPackageID = QUuid::createUuid();
    setState(LoadState::Loaded);
    Q_EMIT displayNameChanged();
    applyApplicationIcon();
    qCInfo(lcPlayer) << "package loaded:" << displayName();
    if (startsFullscreen) {
        m_pendingFullscreenRequestID = QUuid::createUuid();
        Q_EMIT pendingFullscreenRequestIDChanged();
    }
}

void SarnPlayerModel::openPackage()
{
    if (m_nearbyPackages.size() == 1) {
        loadPackage(m_nearbyPackages.first().url);
        return;
    }
    choosePackage();
}

void SarnPlayerModel::loadLaunchPackages(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        loadPackage(url);
    if (!urls.isEmpty())
        return;
    refreshNearbyPackages();
    if (m_nearbyPackages.size() == 1)
        loadPackage(m_nearbyPackages.first().url);
}

void SarnPlayerModel::choosePackage()
{
    Q_EMIT packageChooserRequested();
}

void SarnPlayerModel::reloadPackage()
{
    if (m_package)
        loadPackage(m_package->url);
}

void SarnPlayerModel::refreshNearbyPackages()
{
    QList<NearbyPackage> found = scanNearbyPackages(m_nearbyFolder);
    if (found != m_nearbyPackages) {
        m_nearbyPackages = std::move(found);
        Q_EMIT nearbyPackagesChanged();
    }
    if (m_state != LoadState::Idle)
        return;
    if (m_nearbyPackages.size() == 1) {
        setPreviewDisplayName(m_nearbyPackages.first().displayName);
        setIcon(m_nearbyPackages.first().iconImage);
    } else {
        setPreviewDisplayName(std::nullopt);
        setIcon({});
    }
    applyApplicationIcon();
}

void SarnPlayerModel::revealIdleContent()
{
    QTimer::singleShot(idleRevealDelayMs, this, [this] {
        if (m_state == LoadState::Idle)
            setCanShowIdleContent();
    });
}

void SarnPlayerModel::acknowledgeFullscreenRequest(const QString &requestID)
{
    if (!m_pendingFullscreenRequestID ||
        QUuid::fromString(requestID) != *m_pendingFullscreenRequestID)
        return;
    m_pendingFullscreenRequestID.reset();
    Q_EMIT pendingFullscreenRequestIDChanged();
}

QList<SarnPlayerModel::NearbyPackage> SarnPlayerModel::scanNearbyPackages(const QString &folder)
{
    QList<NearbyPackage> packages;
    if (folder.isEmpty())
        return packages;
    const QFileInfoList items =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &item : items) {
        if (!sarn::hasToolPackageExtension(item.fileName()))
            continue;
        const QUrl url = QUrl::fromLocalFile(item.absoluteFilePath());
        try {
            const SarnToolPackagePreview preview = SarnToolPackagePreview::read(url);
            packages.append(
                {item.absoluteFilePath(), url, preview.displayName, loadIcon(preview.iconURL)});
        } catch (const SarnToolPackageError &) {
            // A package that cannot be read is not offered.
        }
    }
    const QCollator collator = sarn::nameOrderCollator();
    std::stable_sort(packages.begin(), packages.end(),
                     [&collator](const NearbyPackage &a, const NearbyPackage &b) {
                         return collator.compare(a.displayName, b.displayName) < 0;
                     });
    return packages;
}

QColor SarnPlayerModel::colorFromHex(const QString &text)
{
    return sarn::colorFromHexText(text).value_or(QColor());
}

void SarnPlayerModel::setState(LoadState state, const QString &failureMessage)
{
    if (m_state == state && m_failureMessage == failureMessage && state != LoadState::Loaded)
        return;
    m_state = state;
    m_failureMessage = failureMessage;
    Q_EMIT stateChanged();
}

void SarnPlayerModel::setIcon(const QImage &image)
{
    if (image.isNull() && m_iconImage.isNull())
        return;
    m_iconImage = image;
    ++m_iconRevision;
    Q_EMIT iconChanged();
}

void SarnPlayerModel::setPreviewDisplayName(const std::optional<QString> &name)
{
    if (m_previewDisplayName == name)
        return;
    m_previewDisplayName = name;
    Q_EMIT displayNameChanged();
}

void SarnPlayerModel::setCanShowIdleContent()
{
    if (m_canShowIdleContent)
        return;
    m_canShowIdleContent = true;
    Q_EMIT canShowIdleContentChanged();
}

void SarnPlayerModel::resetLoadedPackage()
{
    SarnStandaloneRuntime::clearOverrides();
    const bool hadPackage = m_package.has_value();
    m_package.reset();
    setIcon({});
    setPreviewDisplayName(std::nullopt);
    m_loadedPackageID.reset();
    if (m_pendingFullscreenRequestID) {
        m_pendingFullscreenRequestID.reset();
        Q_EMIT pendingFullscreenRequestIDChanged();
    }
    if (hadPackage)
        Q_EMIT displayNameChanged();
    applyApplicationIcon();
}

void SarnPlayerModel::applyApplicationIcon() const
{
    // The desktop's icon for the program; without a GUI application (tests of the model alone)
    // there is none to set.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QImage icon = shownIcon();
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

QString SarnPlayerModel::loadedPackageIDText() const
{
    return m_loadedPackageID ? m_loadedPackageID->toString(QUuid::WithoutBraces) : QString();
}

QString SarnPlayerModel::pendingFullscreenRequestIDText() const
{
    return m_pendingFullscreenRequestID
               ? m_pendingFullscreenRequestID->toString(QUuid::WithoutBraces)
               : QString();
}
