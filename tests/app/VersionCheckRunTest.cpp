// Tests of the version check in a real run of the program: a server that takes the request and never
// answers does not keep the program from ending.
#include "app/ProgramRun.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

TEST(VersionCheckRun, AStalledServerDoesNotHoldTheEnd)
{
    ::Test::LocalHttpServer server({200, "", true});
    ProgramRun run;
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\nAutomaticBackupCount=0\nCheckForUpdates=1\nUpdateServer=" +
                          server.Origin() + "\n");
    bool asked = false;
    const ::Test::ProcessResult result = run.Run(
        {"-m", "--debug"}, "", SIGTERM, nullptr,
        "Downloading: ", [&](int) { asked = ::Test::WaitFor([&] { return !server.Requests().empty(); }, 20000); });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.exited) << run.Log();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /download/version HTTP/1.1"});
    EXPECT_NE(run.Log().find("Sorvandine2 ended"), std::string::npos);
}
