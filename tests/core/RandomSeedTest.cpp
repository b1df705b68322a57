// Tests of the installation's seed file "randomseed": created once, owner-only, reused, and read
// only when it holds a whole seed.
#include "core/Util.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Each test gets its own temporary folder as the configuration folder, so it starts without a seed
// file. m_Folder is built from m_Dir.Path() and must stay declared after m_Dir, since members are
// initialised in that order and destroyed in reverse.
class RandomSeed : public ::testing::Test
{
protected:
    wxString SeedPath() const { return m_Dir / wxS("randomseed"); }

    ::Test::TempDir m_Dir;
    ::Test::ScopedConfigFolder m_Folder{m_Dir.Path()};
};
} // namespace

TEST_F(RandomSeed, IsCreatedOnceOwnerOnlyAndThenReused)
{
    EXPECT_EQ(CUtil::ReadRandomSeed().GetDataLen(), 0u);

    const std::string seed = ::Test::BytesOf(CUtil::CreateRandomSeed());
    ASSERT_EQ(seed.size(), 4u);
    EXPECT_EQ(::Test::ReadFile(SeedPath()), seed);
    struct stat info;
    ASSERT_EQ(stat(SeedPath().fn_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0600 is read and
    // write for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(::Test::BytesOf(CUtil::ReadRandomSeed()), seed);
    // A second creation finds the seed and keeps it: replacing it would lose every stored password.
    EXPECT_EQ(::Test::BytesOf(CUtil::CreateRandomSeed()), seed);
    EXPECT_EQ(::Test::ReadFile(SeedPath()), seed);
}

TEST_F(RandomSeed, OnlyTheFirstFourBytesOfALongerFileCount)
{
    ::Test::WriteFile(SeedPath(), "\x01\x02\x03\x04\x05\x06");
    EXPECT_EQ(::Test::BytesOf(CUtil::ReadRandomSeed()), "\x01\x02\x03\x04");
    EXPECT_EQ(::Test::BytesOf(CUtil::CreateRandomSeed()), "\x01\x02\x03\x04");
    EXPECT_EQ(::Test::ReadFile(SeedPath()), "\x01\x02\x03\x04\x05\x06");
}

TEST_F(RandomSeed, AFileTooShortForASeedReadsAsNoneAndIsReplaced)
{
    ::Test::WriteFile(SeedPath(), "\x01\x02\x03");
    // Three bytes are one short of a seed, so the read gives nothing and the creation below writes
    // a new file.
    EXPECT_EQ(CUtil::ReadRandomSeed().GetDataLen(), 0u);

    const std::string seed = ::Test::BytesOf(CUtil::CreateRandomSeed());
    ASSERT_EQ(seed.size(), 4u);
    EXPECT_EQ(::Test::ReadFile(SeedPath()), seed);
    EXPECT_EQ(::Test::BytesOf(CUtil::ReadRandomSeed()), seed);
}

TEST_F(RandomSeed, SimultaneousCreatorsAllGetTheOneSeedWritten)
{
    // The eight slots exist before the first thread starts, so the references held by the threads
    // stay valid and no two threads write the same string.
    std::vector<std::string> seeds(8);
    std::vector<std::thread> threads;
    for (std::string& seed : seeds)
        threads.emplace_back([&seed] { seed = ::Test::BytesOf(CUtil::CreateRandomSeed()); });
    // Joining first makes the results and the file final before they are compared.
    for (std::thread& thread : threads) thread.join();

    const std::string written = ::Test::ReadFile(SeedPath());
    ASSERT_EQ(written.size(), 4u);
    for (const std::string& seed : seeds) EXPECT_EQ(seed, written);
}

TEST_F(RandomSeed, AFolderThatCannotHoldTheFileGivesNoSeedAndNoFile)
{
    ::Test::ScopedConfigFolder missing(m_Dir / wxS("no/such/folder/"));
    // Creation reports the failure as an empty buffer, not as a seed that was never stored.
    EXPECT_EQ(CUtil::CreateRandomSeed().GetDataLen(), 0u);
    EXPECT_EQ(CUtil::ReadRandomSeed().GetDataLen(), 0u);
    EXPECT_FALSE(wxFileExists(m_Dir / wxS("no/such/folder/randomseed")));
}
