// Test support: the local HTTP server of the network tests.
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace Test
{
namespace
{
/// How long one wait of the server lasts before it looks at its stop flag again.
constexpr int POLL_MS = 50;
/// The most a request head may take before the server gives up on it.
constexpr int MAX_HEAD_WAITS = 100;

// Returns a listening socket on loopback and sets port to the number it got. On failure it returns
// -1 and leaves port as the caller set it.
int Listen(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so getsockname must run after bind to learn which
    // one it was.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}
} // namespace

LocalHttpServer::LocalHttpServer(Reply reply) : m_Reply(std::move(reply))
{
    // The thread starts only once the listener and m_Port are set; when listening fails no thread
    // runs and the port stays 0.
    m_Listener = Listen(m_Port);
    if (m_Listener >= 0) m_Thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // Serve() sees the flag within about one poll. The join must precede the closes, because the
    // thread uses the listener and adds to m_Stalled without a lock.
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
    for (int fd : m_Stalled) close(fd);
    if (m_Listener >= 0) close(m_Listener);
}

std::vector<std::string> LocalHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
}

int LocalHttpServer::ClosedPort()
{
    int port = 0;
    const int fd = Listen(port);
    if (fd >= 0) close(fd);
    return port;
}

// Serves one connection at a time, so a slow request holds up the next ones in the listen queue.
void LocalHttpServer::Serve()
{
    while (!m_Stop)
    {
        pollfd wait{m_Listener, POLLIN, 0};
        if (poll(&wait, 1, POLL_MS) <= 0) continue;
        const int connection = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::string head;
        char chunk[1024];
        // Each round is one wait or one read, so a silent client is given up after 100 waits of 50
        // ms, about 5 seconds.
        for (int waits = 0; waits < MAX_HEAD_WAITS && !m_Stop && head.find("\r\n\r\n") == std::string::npos; ++waits)
        {
            pollfd data{connection, POLLIN, 0};
            if (poll(&data, 1, POLL_MS) <= 0) continue;
            const ssize_t got = read(connection, chunk, sizeof(chunk));
            if (got <= 0) break;
            head.append(chunk, static_cast<size_t>(got));
        }
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // Recorded before the reply goes out, so a client that has its answer already finds
            // its request in Requests(). A connection that sent nothing is recorded as an empty
            // line.
            m_Requests.push_back(head.substr(0, head.find("\r\n")));
        }
        if (m_Reply.stall)
        {
            // The connection stays open so that the client keeps waiting; the destructor closes
            // it.
            m_Stalled.push_back(connection);
            continue;
        }
        const std::string reply =
            "HTTP/1.1 " + std::to_string(m_Reply.status) +
            " Reply\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(m_Reply.body.size()) +
            "\r\nConnection: close\r\n\r\n" + m_Reply.body;
        size_t sent = 0;
        while (sent < reply.size())
        {
            const ssize_t wrote = write(connection, reply.data() + sent, reply.size() - sent);
            if (wrote <= 0) break;
            sent += static_cast<size_t>(wrote);
        }
        close(connection);
    }
}
} // namespace Test
