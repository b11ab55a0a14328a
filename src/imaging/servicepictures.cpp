#include "servicepictures.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

class DecodeBudget
{
public:
    // Holds cost bytes of the budget (all of it, for a cost beyond it) until released.
    qint64 take(qint64 cost)
    {
        const qint64 held = std::min(cost, sarn::kServicePictureDecodeBudget);
        std::unique_lock lock(m_mutex);
        m_freed.wait(lock, [&] { return m_inUse + held <= sarn::kServicePictureDecodeBudget; });
        m_inUse += held;
        m_peak = std::max(m_peak, m_inUse);
        return held;
    }
    void give(qint64 held)
    {
        {
            std::lock_guard lock(m_mutex);
            m_inUse -= held;
        }
        m_freed.notify_all();
    }
    qint64 inUse()
    {
        std::lock_guard lock(m_mutex);
        return m_inUse;
    }
    qint64 peak()
    {
        std::lock_guard lock(m_mutex);
        return m_peak;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    qint64 m_inUse = 0;
    qint64 m_peak = 0;
};

DecodeBudget &budget()
{
    static DecodeBudget shared;
    return shared;
}

QSize scaledWithin(const QSize &declared, int maxPixelSize)
{
    if (maxPixelSize <= 0 || std::max(declared.width(), declared.height()) <= maxPixelSize)
        return declared;
    return declared.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio).expandedTo({1, 1});
}

} // namespace

namespace sarn {

SarnImageDecodeRule servicePictureRule(int maxPixelSize)
{
    SarnImageDecodeRule rule;
    rule.autoTransform = true;
    rule.maximumPixels = kMaximumServicePicturePixels;
    // No one picture the reader makes is larger than the limit's at 4 bytes a pixel: a picture
    // of 16 bits a channel has half as many pixels.
    rule.allocationLimitMB = int(kMaximumServicePicturePixels * 4 / (1024 * 1024));
    rule.scaledSize = [maxPixelSize](const QSize &declared) {
        return scaledWithin(declared, maxPixelSize);
    };
    return rule;
}

qint64 servicePictureDecodeCost(const QSize &declared, const QSize &scaled)
{
    const auto bytes = [](const QSize &size) {
        return 4 * qint64(std::max(0, size.width())) * qint64(std::max(0, size.height()));
    };
    return 2 * bytes(declared) + bytes(scaled);
}

std::optional<QImage> decodeServicePicture(const QByteArray &bytes, int maxPixelSize)
{
    const SarnImageDecodeRule rule = servicePictureRule(maxPixelSize);
    const std::optional<QSize> declared = declaredImageSize(bytes, rule);
    if (!declared || declared->isEmpty() ||
        qint64(declared->width()) * declared->height() > kMaximumServicePicturePixels)
        return std::nullopt;
    const qint64 held =
        budget().take(servicePictureDecodeCost(*declared, scaledWithin(*declared, maxPixelSize)));
    std::optional<QImage> image = decodeImage(bytes, rule);
    budget().give(held);
    return image;
}

qint64 servicePictureBudgetInUse()
{
    return budget().inUse();
}

qint64 servicePictureBudgetPeak()
{
    return budget().peak();
}

} // namespace sarn
