// The proxy's socket steps: waiting, reading and writing with time-outs on plain non-blocking
// sockets, and the socket address of a checked host address.
#pragma once

#include <sys/socket.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>

#include <chrono>

namespace sarn::proxysockets {

using Clock = std::chrono::steady_clock;

// The milliseconds left until the deadline, never below 0.
int remainingMs(Clock::time_point deadline);
// Waits for the events on the socket; the events that came, 0 on time-out, -1 on failure.
int waitFor(int socket, short events, int timeoutMs);
// Appends what the socket has, up to `limit` bytes: the count, 0 at its end, -1 on failure, and
// -2 when nothing is there yet.
qsizetype receiveInto(int socket, QByteArray &into, qsizetype limit);
// Sends what it can now: the count (possibly 0), or -1 on failure.
qsizetype sendSome(int socket, const char *bytes, qsizetype size);
// Sends all of it, waiting for room at most the time-out between steps.
bool sendAll(int socket, QByteArrayView bytes, int timeoutMs);
socklen_t socketAddressOf(const QHostAddress &address, quint16 port, sockaddr_storage *storage);
void setNoDelay(int socket);

} // namespace sarn::proxysockets
