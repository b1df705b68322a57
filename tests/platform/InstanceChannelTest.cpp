// Tests of where the single-instance socket may live (a folder only the user can use, a path short
// enough for a socket), what lies at a socket path, and the peer's user id.
#include "platform/InstanceChannel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
unsigned Mode(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

/// A socket bound at path: listening (a server) or closed at once (what a crashed server leaves).
int BindSocket(const std::string& path, bool listening)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    if (listening) return listen(fd, 1) == 0 ? fd : -1;
    close(fd);
    return 0;
}
} // namespace

TEST(InstanceSocket, SocketPathOnlyInAFolderOfTheUsersOwnAndShortEnough)
{
    ::Test::TempDir dir(true);
    ASSERT_FALSE(dir.Path().empty());
    const std::string base = dir.Path().ToStdString();
    // A private runtime folder, one others may enter, a link to a private folder, and one so deep that
    // the socket's path would not fit.
    mkdir((base + "run").c_str(), 0700);
    mkdir((base + "open").c_str(), 0755);
    chmod((base + "open").c_str(), 0755);
    symlink((base + "run").c_str(), (base + "link").c_str());
    std::string deep = base + "deep";
    while (deep.size() <= Platform::MaxSocketPathLength()) deep += "/dddddddddd";
    std::filesystem::create_directories(deep);
    std::filesystem::permissions(deep, std::filesystem::perms::owner_all);
    // Configuration folders: a fresh one, one whose ipc folder others could enter, one whose ipc folder
    // is a link, and one too deep.
    for (const char* config : {"cfg1", "cfg2", "cfg3"}) mkdir((base + config).c_str(), 0700);
    mkdir((base + "cfg2/ipc").c_str(), 0777);
    chmod((base + "cfg2/ipc").c_str(), 0777);
    symlink((base + "run").c_str(), (base + "cfg3/ipc").c_str());

    struct Case
    {
        const char* name;
        std::string runtime; ///< empty: unset
        std::string config;
        std::string expected; ///< empty: no usable path
    };
    const Case cases[] = {
        {"the private runtime folder", base + "run", base + "cfg1", base + "run/zv-ipc"},
        {"the runtime folder with a trailing separator", base + "run/", base + "cfg1", base + "run/zv-ipc"},
        {"no runtime folder", "", base + "cfg1", base + "cfg1/ipc/zv-ipc"},
        {"a runtime folder others may enter", base + "open", base + "cfg1", base + "cfg1/ipc/zv-ipc"},
        {"a runtime folder that is a link", base + "link", base + "cfg1", base + "cfg1/ipc/zv-ipc"},
        {"a runtime folder too deep for a socket", deep, base + "cfg1", base + "cfg1/ipc/zv-ipc"},
        {"an ipc folder others could enter is tightened", "", base + "cfg2/", base + "cfg2/ipc/zv-ipc"},
        {"an ipc folder that is a link is refused", "", base + "cfg3", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Test::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime.empty() ? nullptr : c.runtime.c_str());
        wxString failure;
        const wxString path = Platform::InstanceSocketPath(wxS("zv-ipc"), wxString::FromUTF8(c.config), &failure);
        EXPECT_EQ(path.ToStdString(), c.expected) << failure;
        if (c.expected.empty())
            EXPECT_FALSE(failure.empty());
        else
        {
            EXPECT_LE(c.expected.size(), Platform::MaxSocketPathLength());
            EXPECT_EQ(Mode(c.expected.substr(0, c.expected.rfind('/'))), 0700u);
        }
    }
    EXPECT_EQ(Mode(base + "open"), 0755u) << "a runtime folder is never changed";

    // A settings folder deep down a long home still gets a socket, in a private folder of the user's in
    // the temporary folder, one for each settings folder.
    ::Test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    const std::string deeper = deep + "/more";
    std::filesystem::create_directories(deeper);
    wxString failure;
    const std::string first = Platform::InstanceSocketPath(wxS("zv-ipc"), wxString::FromUTF8(deep), &failure).ToStdString();
    const std::string again = Platform::InstanceSocketPath(wxS("zv-ipc"), wxString::FromUTF8(deep + "/"), &failure).ToStdString();
    const std::string second = Platform::InstanceSocketPath(wxS("zv-ipc"), wxString::FromUTF8(deeper), &failure).ToStdString();
    const std::string shortFolder = "/tmp/sorvandine2-" + std::to_string(geteuid());
    EXPECT_EQ(first.rfind(shortFolder + "/zv-ipc-", 0), 0u) << first << " " << failure;
    EXPECT_LE(first.size(), Platform::MaxSocketPathLength());
    EXPECT_EQ(first, again) << "one settings folder, one socket";
    EXPECT_NE(first, second) << "two settings folders never share an instance";
    EXPECT_EQ(Mode(shortFolder), 0700u);
}

TEST(InstanceSocket, WhatLiesAtASocketPath)
{
    ::Test::TempDir dir(true);
    const std::string base = dir.Path().ToStdString();
    const int server = BindSocket(base + "serving", true);
    ASSERT_GE(server, 0);
    ASSERT_EQ(BindSocket(base + "stale", false), 0);
    FILE* file = fopen((base + "file").c_str(), "w");
    ASSERT_TRUE(file);
    fclose(file);
    symlink((base + "serving").c_str(), (base + "link").c_str());
    struct Case
    {
        const char* name;
        Platform::SocketState state;
    };
    const Case cases[] = {
        {"serving", Platform::SocketState::ANSWERING}, {"stale", Platform::SocketState::STALE},
        {"missing", Platform::SocketState::ABSENT},    {"file", Platform::SocketState::OTHER},
        {"link", Platform::SocketState::OTHER},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform::ProbeSocket(wxString::FromUTF8(base + c.name)), c.state) << c.name;
    close(server);
}

TEST(InstanceSocket, PeerUserId)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    unsigned long uid = 12345;
    EXPECT_TRUE(Platform::GetPeerUid(pair[0], &uid));
    EXPECT_EQ(uid, static_cast<unsigned long>(geteuid()));
    EXPECT_EQ(Platform::CurrentUid(), static_cast<unsigned long>(geteuid()));
    close(pair[0]);
    close(pair[1]);
    FILE* file = tmpfile();
    EXPECT_FALSE(Platform::GetPeerUid(fileno(file), &uid)) << "no socket";
    fclose(file);
    EXPECT_FALSE(Platform::GetPeerUid(-1, &uid));
}
