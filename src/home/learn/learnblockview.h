// What the article view draws of a block, worked out once here so the views only draw: the kind
// as drawn (empty for a kind it does not draw), texts as plain text, list rows with their
// markers, and every address checked (pictures and embedded pages http(s) only, link cards
// http(s) only, else no link). Steps nest at most renderDepthLimit deep; deeper blocks draw
// nothing.
#pragma once

#include "learnblocks.h"
#include "learnrecords.h"

#include <QUrl>
#include <QVariantMap>

namespace sarn {

inline constexpr int learnRenderDepthLimit = 8;

// articlesAddress: where a link card without its own address leads; empty: nowhere.
QVariantMap learnBlockView(const SarnLearnBlock &block, const QUrl &articlesAddress, int depth = 0);
QVariantList learnBlockViews(const QList<SarnLearnBlock> &blocks, const QUrl &articlesAddress,
                             int depth = 0);

// A summary as the cards and skeletons show it.
QVariantMap learnSummaryView(const SarnLearnPostSummary &summary);
// The whole article: its summary's fields and its blocks.
QVariantMap learnPostView(const SarnLearnPost &post, const QUrl &articlesAddress);

// A link card's target: the block's href unless empty, else the articles address; only an
// absolute http(s) address with a host is a link (a file:, smb: or custom scheme never reaches
// the desktop's handlers).
std::optional<QUrl> learnLinkTarget(const std::optional<QString> &href,
                                    const QUrl &articlesAddress);

// "yyyy-MM-dd" read on the Gregorian calendar, shown in the user's medium date style in UTC;
// any other text unchanged.
QString formattedLearnDate(const QString &text);

} // namespace sarn
