/*
 * Checks ReadRegularFile against real files in a temporary directory, FIFOs, devices and /proc. A
 * successful read returns the whole content; a refusal returns no value and puts a message that
 * names the path into the error string. The limit is tested both on the size a file reports and on
 * the bytes that actually arrive.
 */
#include "platform/files/FileRead.h"

#include "support/TempDirectory.h"
#include "support/Fifos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Engine {
namespace {

using Testing::TempDirectory;
using Testing::WriteText;
using ::testing::HasSubstr;

TEST(ReadRegularFile, ReadsTheWholeFile)
{
    TempDirectory directory;
    // The distinct "end" after 100000 equal bytes shows that the tail arrived, so a read that
    // stops after one short chunk fails.
    const std::string text(100000, 'x');
    WriteText(directory.Path() / "a.txt", text + "end");
    std::string error;
    const std::optional<std::string> read = ReadRegularFile(directory.Path() / "a.txt", error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, text + "end");
}

TEST(ReadRegularFile, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    if (!Engine::Testing::kHaveFifos) GTEST_SKIP() << Engine::Testing::kNoFifos;
    TempDirectory directory;
    const std::filesystem::path fifo = directory.Path() / "prefs.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer would block a plain open; /dev/zero would be read until memory runs out.
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero"), directory.Path()}) {
        std::string error;
        EXPECT_FALSE(ReadRegularFile(path, error).has_value()) << path;
        // The whole message is compared, so a directory and a device must be refused for their
        // type and not by a failed open or read.
        EXPECT_EQ(error, path.string() + ": not a regular file");
    }
}

TEST(ReadRegularFile, RefusesFilesBeyondTheLimitAndNamesTheMissing)
{
    TempDirectory directory;
    WriteText(directory.Path() / "big.json", std::string(11, ' '));
    std::string error;
    // The limit is inclusive: 11 bytes pass with a limit of 11 and fail with 10.
    EXPECT_TRUE(ReadRegularFile(directory.Path() / "big.json", error, 11).has_value()) << error;
    EXPECT_FALSE(ReadRegularFile(directory.Path() / "big.json", error, 10).has_value());
    EXPECT_THAT(error, HasSubstr("big.json: 11 bytes, larger than the limit of 10 bytes"));

    EXPECT_FALSE(ReadRegularFile(directory.Path() / "none.json", error).has_value());
    EXPECT_THAT(error, HasSubstr("none.json: cannot open: No such file or directory"));
}

TEST(ReadRegularFile, AFileLongerThanItsSizeSaidIsReadToItsEndWithinTheLimit)
{
    // Files of /proc are regular and say they are empty: the whole read is growth past the size.
    const std::filesystem::path status = "/proc/self/status";
    if (!std::filesystem::exists(status)) GTEST_SKIP() << "no /proc here";
    std::string error;
    const std::optional<std::string> read = ReadRegularFile(status, error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_THAT(*read, HasSubstr("Name:"));
    EXPECT_THAT(*read, HasSubstr("nonvoluntary_ctxt_switches:"));  // its last line, past the first probe
    // The reported size of 0 passes any size check, so the limit has to be applied while reading.
    // The message therefore gives no byte count, unlike the one for big.json.
    EXPECT_FALSE(ReadRegularFile(status, error, 10).has_value());
    EXPECT_THAT(error, HasSubstr("status: larger than the limit of 10 bytes"));
}

} // namespace
} // namespace Engine
