// How much of a reply from the hosted services is read, by the kind of answer its route gives.
// A reply is outside input: it is read only as far as its kind's limit, while it arrives, and one
// that announces or brings more fails as too large, so no server can make this process hold more
// than the limit (see SarnDesktopCall).
//
//   kind             limit    routes
//   Record           4 MiB    the account snapshot, the library's pages and changes, the public
//                             link, the upload and skill tickets, every sign-in step
//   ToolRecord       64 MiB   generation jobs and the tool update: a record that carries a whole
//                             tool's code and document text, each up to the document size
//                             limit (30 MiB), escaped in JSON
//   Acknowledgement  1 MiB    deletions and the storage upload, whose body is read only for a
//                             refusal's words
//   PreviewVideo     16 MiB   a gallery card's looping preview video, held whole while it plays
//   UpdateFeed       2 MiB    the feed of newer builds (not the services', read by the same rule)
#pragma once

#include <QString>
#include <QtGlobal>

enum class SarnReplyKind { Record, ToolRecord, Acknowledgement, PreviewVideo, UpdateFeed };

namespace sarn {

// The most bytes of a reply of this kind that are read.
constexpr qint64 replyByteLimit(SarnReplyKind kind)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    switch (kind) {
    case SarnReplyKind::Record:
        return 4 * mebibyte;
    case SarnReplyKind::ToolRecord:
        return 64 * mebibyte;
    case SarnReplyKind::Acknowledgement:
        return 1 * mebibyte;
    case SarnReplyKind::PreviewVideo:
        return 16 * mebibyte;
    case SarnReplyKind::UpdateFeed:
        return 2 * mebibyte;
    }
    return 0;
}
// What the user is told of a reply over its limit.
QString replyTooLargeText(SarnReplyKind kind);

} // namespace sarn
