// Test support: a small HTTP server on 127.0.0.1 for the network code: it answers every request with
// one fixed reply, or takes the connection and never answers, and records the request lines it got.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Test
{
class LocalHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        bool stall = false; ///< read the request, then answer nothing until the server stops
    };

    /// Listens on a free port of 127.0.0.1 until destroyed.
    explicit LocalHttpServer(Reply reply);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return m_Port; }
    /// "http://127.0.0.1:port"
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    /// The first line of every request so far ("GET /path HTTP/1.1").
    std::vector<std::string> Requests() const;

    /// A port of 127.0.0.1 on which nothing listens (it was free a moment ago).
    static int ClosedPort();

private:
    void Serve();

    Reply m_Reply;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Lock;
    std::vector<std::string> m_Requests;
    std::vector<int> m_Stalled;
    std::thread m_Thread;
};
} // namespace Test
