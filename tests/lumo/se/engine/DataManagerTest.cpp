/*
 * Exercises resource lookup, INI loading, image decoding and the single-instance lock against real
 * files in temporary folders. The fixture builds a package root and a working directory holding
 * some of the same names, so the content that comes back shows which root answered. The package
 * root is static state and is cleared after each test. Lock tests run the successful attempts in
 * forked children, because a lock lasts as long as the process that took it; pipes and exit codes
 * carry the results back.
 */
#include "lumo/se/engine/DataManager.h"

#include "TempFolder.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/engine/PropertyFile.h"
#include "lumo/test/LogCapture.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using lumo::se::engine::DataManager;
using lumo::test::LogCapture;
using lumo::test::TempFolder;
using lumo::test::WorkingDirectory;
using lumo::xml::Attributes;
namespace fs = std::filesystem;

// Reads from the stream's current position to its end. A null stream gives a marker text, so a
// missing resource fails a comparison visibly instead of looking like an empty file.
std::string contentOf(std::istream* in)
{
    if (in == nullptr)
        return "<none>";
    return std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
}

// Returns the path it was given so that a member initialiser can create a folder and use it in one
// expression.
fs::path made(const fs::path& folder)
{
    fs::create_directories(folder);
    return folder;
}

// Packaged resources in root/pkg, the working directory root/work, and a file root/outside.txt that no name
// may reach.
class DataManagerTest : public ::testing::Test {
protected:
    DataManagerTest()
    {
        TempFolder::write(root / "pkg/both.txt", "packaged");
        TempFolder::write(root / "pkg/screens/menu.xml", "<screen/>");
        TempFolder::write(root / "work/both.txt", "working");
        TempFolder::write(root / "work/only.txt", "only here");
        TempFolder::write(root / "outside.txt", "secret");
        fs::create_directories(root / "work/folder");
        DataManager::setPackageRoot(root / "pkg");
    }
    ~DataManagerTest() override { DataManager::setPackageRoot({}); }

    TempFolder root;
    // Declared after root because it needs the folder inside it, and therefore destroyed before
    // root.
    WorkingDirectory cwd{made(root / "work")};
    DataManager source;
};

TEST_F(DataManagerTest, PackagedResourcesComeBeforeTheWorkingDirectory)
{
    EXPECT_EQ(contentOf(DataManager::getStream("both.txt").get()), "packaged");
    EXPECT_EQ(contentOf(DataManager::getStream("screens/menu.xml").get()), "<screen/>");
    EXPECT_EQ(contentOf(DataManager::getStream("only.txt").get()), "only here");
    EXPECT_EQ(DataManager::getStream("missing.txt"), nullptr);
    EXPECT_EQ(DataManager::getStream("folder"), nullptr) << "a folder is no resource";
    // The name reduces to only.txt, which exists only in the working directory. That directory has
    // no screens folder, so the dots have to be resolved in the name itself, not by walking real
    // folders.
    EXPECT_EQ(contentOf(DataManager::getStream("screens/./../only.txt").get()), "only here");

    DataManager::setPackageRoot({});
    EXPECT_EQ(contentOf(DataManager::getStream("both.txt").get()), "working");
    EXPECT_EQ(DataManager::getStream("screens/menu.xml"), nullptr);
}

TEST_F(DataManagerTest, NamesNeverLeaveTheirRoots)
{
    // Covers an absolute path, climbs above the root (a/b goes down two levels and then up three),
    // names that leave no file at all, and an embedded null. The last needs its explicit length of
    // 27, since a plain literal would end at the null and become the valid name only.txt.
    const std::vector<std::string> refused = {
        (root / "outside.txt").string(),
        "../outside.txt",
        "screens/../../outside.txt",
        "a/b/../../../outside.txt",
        "",
        ".",
        std::string("only.txt\0/../../outside.txt", 27),
    };
    for (const std::string& name : refused) {
        // A new capture for each name, so the first line checked below belongs to this name.
        LogCapture log;
        EXPECT_EQ(DataManager::getStream(name), nullptr) << name;
        EXPECT_EQ(source.getResource(name), nullptr) << name;
        EXPECT_EQ(source.getImage(name), nullptr) << name;
        ASSERT_FALSE(log.lines().empty()) << name;
        EXPECT_EQ(log.lines()[0], "[W] : resource name refused : " + name);
    }
}

TEST_F(DataManagerTest, ResourceCarriesSizePathAndAnOpenStream)
{
    const auto resource = source.getResource("only.txt");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->getSize(), 9);
    EXPECT_EQ(resource->getPath(), "only.txt");
    EXPECT_EQ(contentOf(resource->getStream()), "only here");

    const auto packaged = source.getResource("both.txt");
    ASSERT_NE(packaged, nullptr);
    // The packaged text has 8 bytes and the working copy 7, so the size also tells which file was
    // chosen.
    EXPECT_EQ(packaged->getSize(), 8);

    LogCapture log;
    EXPECT_EQ(source.getResource("missing.txt"), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "the resource context logs a missing file, not the source";
}

TEST_F(DataManagerTest, LoadIniMergesTheFileFound)
{
    Attributes cfg;
    cfg.set("title", "Game");
    EXPECT_TRUE(DataManager::loadINI(cfg, "config.ini")) << "no file anywhere is no failure";
    EXPECT_EQ(cfg.size(), 1);

    TempFolder::write(root / "pkg/config.ini", "# packaged\nw=1024\ntitle = Packaged Game\n");
    TempFolder::write(root / "work/config.ini", "w=640\nh=480\n");
    EXPECT_TRUE(DataManager::loadINI(cfg, "config.ini"));
    EXPECT_EQ(cfg.get("w"), "1024");
    // The file's value replaces the title set beforehand, and the spaces around the equals sign
    // are dropped.
    EXPECT_EQ(cfg.get("title"), "Packaged Game");
    EXPECT_EQ(cfg.get("h"), std::nullopt) << "only the packaged file is read";

    // A file that cannot be read whole: logged, false, nothing merged.
    const fs::path big = root / "work/big.ini";
    TempFolder::write(big, "w=1\n");
    // Grows the file to one byte over the limit without writing that much data. Its leading w=1
    // would show up in cfg if anything were merged before the failure.
    fs::resize_file(big, lumo::se::engine::PropertyFile::maxBytes + 1);
    LogCapture log;
    EXPECT_FALSE(DataManager::loadINI(cfg, "big.ini"));
    EXPECT_EQ(cfg.get("w"), "1024");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(log.lines()[0].starts_with("[E] : IOException")) << log.lines()[0];
}

// A 2 × 1 PNG: an opaque red pixel, then an opaque blue one.
const std::vector<std::uint8_t> png = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0xff, 0x01, 0x0f, 0xf9, 0x03,
    0xfd, 0x85, 0x11, 0x99, 0x76, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(DataManagerTest, ImagesAreDecodedFromTheResourceBytes)
{
    // Built from iterators so that the zero bytes in the image are kept.
    TempFolder::write(root / "pkg/images/two.png", std::string(png.begin(), png.end()));
    const auto image = source.getImage("images/two.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 1);
    // Pixels are packed with alpha in the top byte, then red, green and blue; the cast allows
    // comparison with the unsigned literal.
    EXPECT_EQ(static_cast<std::uint32_t>(image->getRGB(0, 0)), 0xFFFF0000u);
    EXPECT_EQ(static_cast<std::uint32_t>(image->getRGB(1, 0)), 0xFF0000FFu);

    LogCapture log;
    EXPECT_EQ(source.getImage("missing.png"), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(source.getImage("only.txt"), nullptr);
    // Comparing the whole list proves exactly one warning, and that the missing image before it
    // added none.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[W] : not an image : only.txt"});
}

// --- the single-instance lock, between processes ---

// A child process that takes the lock and reports the result on a pipe, then holds it until killed.
pid_t holder(const std::string& dir, bool& taken)
{
    // The child writes one byte: t for taken, f for refused, x for an exception. The parent's read
    // blocks until that byte arrives, so the lock attempt is settled when this function returns.
    int report[2];
    if (pipe(report) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        char result = 'x';
        try {
            result = DataManager::CreateLock(dir) ? 't' : 'f';
        } catch (...) {}
        if (write(report[1], &result, 1) != 1)
            _exit(2);
        // pause returns after a handled signal, so the loop keeps the process, and with it the
        // lock, alive.
        while (true)
            pause();
    }
    // The parent must drop its own write end; otherwise a child that died before reporting would
    // leave the read below waiting forever instead of seeing end of file.
    close(report[1]);
    char result = 0;
    const bool read = ::read(report[0], &result, 1) == 1;
    close(report[0]);
    taken = read && result == 't';
    return child;
}

// What CreateLock says in a fresh process: 0 taken, 1 refused, 2 failed.
int tryLock(const std::string& dir)
{
    const pid_t child = fork();
    if (child == 0) {
        int code = 2;
        try {
            code = DataManager::CreateLock(dir) ? 0 : 1;
        } catch (...) {}
        // Leaves without running exit handlers or flushing stdio buffers copied from the test
        // process. Ending the child also gives up a lock it took.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SIGKILL cannot be caught, so the holder gets no chance to tidy up, as in a crash. Waiting for it
// ensures the process is gone before the caller tries the lock again.
void killAndWait(pid_t child)
{
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(DataManagerLock, OneProcessHoldsTheLockAndAStaleFileDoesNotBlock)
{
    TempFolder root;
    const std::string dir = (root / "appdata/Game").string();

    bool taken = false;
    const pid_t first = holder(dir, taken);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(taken) << "the first run takes the lock, making the folders";
    // A newly created lock file holds a single dot.
    EXPECT_EQ(TempFolder::read(dir + "/lock"), ".");

    EXPECT_EQ(tryLock(dir), 1) << "a second run is refused while the first runs";
    EXPECT_EQ(tryLock((root / "appdata/Other").string()), 0) << "another user directory is another lock";

    // Killed: the file stays behind, but the lock went with the process.
    killAndWait(first);
    EXPECT_TRUE(fs::exists(dir + "/lock"));
    // Takes the lock on the file left behind, so its mere existence does not count as being
    // locked.
    const pid_t next = holder(dir, taken);
    EXPECT_TRUE(taken);
    EXPECT_EQ(tryLock(dir), 1);
    killAndWait(next);
}

TEST(DataManagerLock, OtherFailuresAreIOErrors)
{
    TempFolder root;
    TempFolder::write(root / "file", "x");
    // Thrown before any lock is taken, so it is safe in the test's own process.
    EXPECT_THROW(DataManager::CreateLock((root / "file").string()), lumo::core::IOException);
    // Here a parent of the directory is a regular file, so the folders cannot be created.
    EXPECT_THROW(DataManager::CreateLock((root / "file/below").string()), lumo::core::IOException);
    // A folder occupies the path where the lock file belongs.
    fs::create_directories(root / "dir/lock");
    EXPECT_THROW(DataManager::CreateLock((root / "dir").string()), lumo::core::IOException);

    // A link in the lock's place is refused, whether its target exists or not, and the target is left alone.
    TempFolder::write(root / "target", "keep me");
    fs::create_directories(root / "linked");
    fs::create_symlink(root / "target", root / "linked/lock");
    EXPECT_THROW(DataManager::CreateLock((root / "linked").string()), lumo::core::IOException);
    EXPECT_EQ(TempFolder::read(root / "target"), "keep me");
    fs::create_directories(root / "dangling");
    fs::create_symlink(root / "nothing", root / "dangling/lock");
    EXPECT_THROW(DataManager::CreateLock((root / "dangling").string()), lumo::core::IOException);
    // Opening through the dangling link with creation allowed would have made this file.
    EXPECT_FALSE(fs::exists(root / "nothing"));
}

// A lock file with content (a hard link to another of the player's files would be one) is locked as it is.
TEST(DataManagerLock, ALockFileIsNeverTruncated)
{
    TempFolder root;
    TempFolder::write(root / "saved", "the player's text");
    fs::create_directories(root / "app");
    // Both names refer to the same file data, so truncating or writing app/lock would show up in
    // saved.
    fs::create_hard_link(root / "saved", root / "app/lock");
    // Run in a child because this attempt succeeds, and the lock would otherwise stay with the
    // test process.
    EXPECT_EQ(tryLock((root / "app").string()), 0);
    EXPECT_EQ(TempFolder::read(root / "saved"), "the player's text");
}

} // namespace
