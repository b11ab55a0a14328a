// Qt's HTTP client leaves Nagle's algorithm on and gives no hold of its sockets, so the last
// piece of a request body, smaller than a segment, waits for the server's delayed
// acknowledgement (40 ms on Linux) before it leaves: every upload of more than a few segments
// pays that once. From outside Qt the one cure is the socket option itself, set here on the
// connections of this process that are sending to the request's peer right now (bytes queued),
// which also sends at once what Nagle holds; a connection kept for the next request keeps it.
// An idle connection, or one to another peer, is left as it is.
#pragma once

class QUrl;

namespace sarn {

// Turns Nagle's algorithm off on this process's TCP connections to peer's port (and address,
// when peer names one) that have bytes queued; returns how many it changed.
int sendWithoutDelayTo(const QUrl &peer);

} // namespace sarn
