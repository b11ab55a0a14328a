#include "rendererrecordpolicy.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

SarnControlUpdate merged(const SarnControlUpdate &held, const SarnControlUpdate &next)
{
    // The held entries followed by the new ones; a key already held keeps its place and takes
    // the new value. (A std::vector: GCC 12 sees QList's emplace path as reading an
    // uninitialised string here.)
    std::vector<SarnControlUpdate::Entry> entries(held.entries.cbegin(), held.entries.cend());
    for (const SarnControlUpdate::Entry &entry : next.entries) {
        auto same =
            std::find_if(entries.begin(), entries.end(),
                         [&](const SarnControlUpdate::Entry &e) { return e.key == entry.key; });
        if (same != entries.end())
            same->value = entry.value;
        else
            entries.push_back(entry);
    }
    return SarnControlUpdate(QList<SarnControlUpdate::Entry>(entries.cbegin(), entries.cend()));
}

SarnOverlayUpdate merged(const SarnOverlayUpdate &held, const SarnOverlayUpdate &next)
{
    // A held effect order is not lost to a later update that carries none.
    return SarnOverlayUpdate(next.state,
                             next.postEffectOrder ? next.postEffectOrder : held.postEffectOrder);
}

} // namespace

RendererRecord sarn::heldRendererRecord(const RendererRecord &held, const RendererRecord &next)
{
    if (held.index() != next.index() ||
        rendererRecordPolicy(next).holding == RecordHolding::Replaced)
        return next;
    return std::visit(
        [&held](const auto &record) -> RendererRecord {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, SarnControlUpdate> ||
                          std::is_same_v<Record, SarnOverlayUpdate>)
                return merged(std::get<Record>(held), record);
            else
                return record;
        },
        next);
}
