// sarn-soak-session --address-file FILE: a desktop session's manager as small as the soak needs
// (X session management over ICE, the protocol the toolkit speaks), so that the end of a session
// can be soaked as a desktop ends one. It listens on a local socket only and writes the value of
// SESSION_MANAGER for its clients to FILE. SIGUSR1 ends the session: every client is asked to save
// for a shutdown (its questions allowed), and once all have saved they are told to die; a client
// that cancels the shutdown keeps the session. SIGTERM ends the manager. One line per event on
// standard output.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Client
{
    SmsConn sms = nullptr;
    IceConn ice = nullptr;
    std::string id;
    bool saving = false;
    bool closed = false;
};

std::vector<Client> clients;
// Every accepted connection, a client once it has set up the session protocol on it.
std::vector<IceConn> connections;
IceConn accepting = nullptr;
int signalPipe[2] = {-1, -1};
bool ending = false;

void say(const std::string &line)
{
    std::printf("session: %s\n", line.c_str());
    std::fflush(stdout);
}

Client *clientOf(SmsConn sms)
{
    for (Client &client : clients)
        if (client.sms == sms)
            return &client;
    return nullptr;
}

std::string nameOf(SmsConn sms)
{
    const Client *client = clientOf(sms);
    return client && !client->id.empty() ? client->id : std::string("a client");
}

void dieIfAllSaved()
{
    if (!ending)
        return;
    for (const Client &client : clients)
        if (!client.closed && client.saving)
            return;
    int told = 0;
    for (Client &client : clients)
        if (!client.closed && !client.id.empty()) {
            SmsDie(client.sms);
            ++told;
        }
    ending = false;
    say("every client saved: told " + std::to_string(told) + " to die");
}

Status registerClient(SmsConn sms, SmPointer, char *previousID)
{
    std::free(previousID);
    char *id = SmsGenerateClientID(sms);
    if (!id)
        return 0;
    if (Client *client = clientOf(sms))
        client->id = id;
    SmsRegisterClientReply(sms, id);
    say(std::string("registered ") + id);
    std::free(id);
    return 1;
}

void interactRequest(SmsConn sms, SmPointer, int)
{
    say(nameOf(sms) + " asks to interact: allowed");
    SmsInteract(sms);
}

void interactDone(SmsConn sms, SmPointer, Bool cancelShutdown)
{
    if (!cancelShutdown) {
        say(nameOf(sms) + " has interacted");
        return;
    }
    say(nameOf(sms) + " cancelled the shutdown: the session goes on");
    ending = false;
    for (Client &client : clients)
        if (!client.closed && !client.id.empty()) {
            client.saving = false;
            SmsShutdownCancelled(client.sms);
        }
}

void saveYourselfRequest(SmsConn sms, SmPointer, int, Bool, int, Bool, Bool)
{
    say(nameOf(sms) + " asked for a save of its own: not needed here");
}

void saveYourselfPhase2Request(SmsConn sms, SmPointer)
{
    SmsSaveYourselfPhase2(sms);
}

void saveYourselfDone(SmsConn sms, SmPointer, Bool success)
{
    if (Client *client = clientOf(sms))
        client->saving = false;
    say(nameOf(sms) + (success ? " saved" : " could not save"));
    dieIfAllSaved();
}

void closeConnection(SmsConn sms, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    if (Client *client = clientOf(sms)) {
        say(nameOf(sms) + " closed its connection");
        client->closed = true;
        client->saving = false;
        IceConn ice = client->ice;
        SmsCleanUp(sms);
        IceCloseConnection(ice);
        connections.erase(std::remove(connections.begin(), connections.end(), ice),
                          connections.end());
    }
    dieIfAllSaved();
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int index = 0; index < count; ++index)
        SmFreeProperty(properties[index]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int index = 0; index < count; ++index)
        std::free(names[index]);
    std::free(names);
}

void getProperties(SmsConn sms, SmPointer)
{
    SmsReturnProperties(sms, 0, nullptr);
}

Status newClient(SmsConn sms, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    clients.push_back({sms, accepting, {}, false, false});
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

// Only local clients reach the socket: its folder's permissions are the check.
Bool anyLocalHost(char *)
{
    return True;
}

// The library's own handler ends the process on a broken connection.
void ignoreIOError(IceConn) {}

void endSession()
{
    int asked = 0;
    for (Client &client : clients)
        if (!client.closed && !client.id.empty()) {
            client.saving = true;
            SmsSaveYourself(client.sms, SmSaveBoth, True, SmInteractStyleAny, False);
            ++asked;
        }
    ending = true;
    say("the session ends: asked " + std::to_string(asked) + " clients to save for a shutdown");
    dieIfAllSaved();
}

void noteSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 || std::strcmp(argv[1], "--address-file") != 0) {
        std::fprintf(stderr, "usage: sarn-soak-session --address-file FILE\n");
        return 2;
    }
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = noteSignal;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    IceSetIOErrorHandler(ignoreIOError);

    char error[256] = {};
    if (!SmsInitialize("sarn-soak", "1", newClient, nullptr, anyLocalHost, sizeof error, error)) {
        std::fprintf(stderr, "sarn-soak-session: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listening = nullptr;
    if (!IceListenForConnections(&count, &listening, sizeof error, error)) {
        std::fprintf(stderr, "sarn-soak-session: %s\n", error);
        return 1;
    }
    // The local sockets only: the network's listeners are closed at once.
    std::vector<IceListenObj> local;
    std::vector<IceListenObj> network;
    std::string address;
    for (int index = 0; index < count; ++index) {
        char *id = IceGetListenConnectionString(listening[index]);
        const bool isLocal =
            std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0;
        if (isLocal) {
            IceSetHostBasedAuthProc(listening[index], anyLocalHost);
            local.push_back(listening[index]);
            address += (address.empty() ? "" : ",") + std::string(id);
        } else {
            network.push_back(listening[index]);
        }
        std::free(id);
    }
    if (!network.empty()) {
        auto *closing =
            static_cast<IceListenObj *>(std::malloc(network.size() * sizeof(IceListenObj)));
        std::copy(network.begin(), network.end(), closing);
        IceFreeListenObjs(int(network.size()), closing);
    }
    if (local.empty()) {
        std::fprintf(stderr, "sarn-soak-session: no local socket to listen on\n");
        return 1;
    }
    const std::string temporary = std::string(argv[2]) + ".new";
    FILE *file = std::fopen(temporary.c_str(), "w");
    if (!file || std::fprintf(file, "%s\n", address.c_str()) < 0 || std::fclose(file) != 0 ||
        std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "sarn-soak-session: cannot write %s\n", argv[2]);
        return 1;
    }
    say("listening at " + address);

    for (;;) {
        std::vector<pollfd> watched{{signalPipe[0], POLLIN, 0}};
        for (IceListenObj listener : local)
            watched.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        const std::vector<IceConn> open = connections;
        for (IceConn connection : open)
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;
        if (watched[0].revents & POLLIN) {
            char number = 0;
            while (::read(signalPipe[0], &number, 1) == 1) {
                if (number == SIGUSR1) {
                    endSession();
                } else {
                    say("ends");
                    return 0;
                }
            }
        }
        for (size_t index = 0; index < local.size(); ++index) {
            if (!(watched[1 + index].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn connection = IceAcceptConnection(local[index], &status);
            if (!connection || status != IceAcceptSuccess)
                continue;
            // The handshake, then the session protocol's setup, which makes the client.
            accepting = connection;
            IceConnectStatus state = IceConnectPending;
            while ((state = IceConnectionStatus(connection)) == IceConnectPending)
                if (IceProcessMessages(connection, nullptr, nullptr) != IceProcessMessagesSuccess)
                    break;
            if (state != IceConnectAccepted) {
                IceCloseConnection(connection);
                continue;
            }
            connections.push_back(connection);
        }
        for (size_t index = 0; index < open.size(); ++index) {
            IceConn connection = open[index];
            const auto isOpen = [&] {
                return std::find(connections.begin(), connections.end(), connection) !=
                       connections.end();
            };
            const pollfd &entry = watched[1 + local.size() + index];
            if (!isOpen() || !(entry.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            accepting = connection;
            // A connection its client closed in a callback is closed and forgotten already.
            if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesSuccess ||
                !isOpen())
                continue;
            for (Client &client : clients)
                if (client.ice == connection && !client.closed) {
                    say(nameOf(client.sms) + " went away");
                    client.closed = true;
                    client.saving = false;
                    SmsCleanUp(client.sms);
                }
            IceCloseConnection(connection);
            connections.erase(std::remove(connections.begin(), connections.end(), connection),
                              connections.end());
            dieIfAllSaved();
        }
        clients.erase(std::remove_if(clients.begin(), clients.end(),
                                     [](const Client &client) { return client.closed; }),
                      clients.end());
    }
}
