// Stores of observed properties: each returns whether observers must be told. Values compare by
// their own equality, under which NaN differs from everything, itself included, so a NaN on
// either side always notifies. Images compare by identity: a copy of an image is the same
// image, equal pixels in another image are not.
#pragma once

#include <QImage>

#include <optional>

namespace sarn {

template<typename T>
bool storeIfChanged(T &stored, const T &value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}

inline bool storeIfChanged(std::optional<QImage> &stored, const std::optional<QImage> &value)
{
    const bool same = stored.has_value() == value.has_value() &&
                      (!stored || stored->cacheKey() == value->cacheKey());
    if (same)
        return false;
    stored = value;
    return true;
}

} // namespace sarn
