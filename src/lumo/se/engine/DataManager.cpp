#include "lumo/se/engine/DataManager.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/se/core/Image.h"
#include "lumo/se/engine/PropertyFile.h"
#include "lumo/xml/Attributes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo::se::engine {

using lumo::core::Log;
namespace fs = std::filesystem;

namespace {

std::mutex rootLock;
fs::path packageRoot;

// The lock file stays open, and so locked, until the process ends.
std::mutex lockLock;
int lockFile = -1;

// The path below a root that name stands for, its "." and ".." resolved by the text alone; none when it
// climbs above the root.
std::optional<fs::path> below(const std::string& name)
{
    fs::path result;
    std::size_t depth = 0;
    for (const fs::path& part : fs::path(name)) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (depth == 0)
                return std::nullopt;
            result = result.parent_path();
            --depth;
            continue;
        }
        result /= part;
        ++depth;
    }
    return result;
}

bool readableFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

void DataManager::setPackageRoot(fs::path root)
{
    std::lock_guard guard(rootLock);
    packageRoot = std::move(root);
}

std::optional<fs::path> DataManager::locate(const std::string& name)
{
    const fs::path asked(name);
    const auto relative = name.find('\0') == std::string::npos && !asked.is_absolute() && !asked.has_root_name() &&
                                  !asked.has_root_directory()
                              ? below(name)
                              : std::nullopt;
    if (!relative || relative->empty()) {
        Log::warning("resource name refused : " + name);
        return std::nullopt;
    }
    fs::path root;
    {
        std::lock_guard guard(rootLock);
        root = packageRoot;
    }
    if (!root.empty() && readableFile(root / *relative))
        return root / *relative;
    if (readableFile(*relative))
        return *relative;
    return std::nullopt;
}

std::unique_ptr<std::istream> DataManager::getStream(const std::string& name)
{
    const auto path = locate(name);
    if (!path)
        return nullptr;
    auto stream = std::make_unique<std::ifstream>(*path, std::ios::binary);
    if (!stream->is_open()) {
        Log::error(lumo::core::IOException("cannot open " + path->string() + " : " + std::strerror(errno)));
        return nullptr;
    }
    return stream;
}

bool DataManager::loadINI(xml::Attributes& table, const std::string& name)
{
    const auto stream = getStream(name);
    if (!stream)
        return true;
    xml::Attributes read;
    try {
        PropertyFile::read(*stream, read);
    } catch (const lumo::core::RuntimeException& failure) {
        Log::error(failure);
        return false;
    }
    table.putAll(read);
    return true;
}

bool DataManager::CreateLock(const std::string& dir)
{
    std::error_code error;
    fs::create_directories(dir, error);
    if (error)
        throw lumo::core::IOException("cannot create " + dir + " : " + error.message());
    const std::string path = dir + "/lock";
    // Never removed, neither before nor after: a process that removed the file would let the next one lock a
    // new file while a third still holds the old one. Never followed through a link nor truncated either: the
    // file must not stand for one of the player's other files. Opened without waiting, so that something else
    // than a file in its place (a pipe, a device) is refused rather than waited for.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        throw lumo::core::IOException("cannot open " + path + " : " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw lumo::core::IOException("not a file : " + path);
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            return false;
        throw lumo::core::IOException("cannot lock " + path + " : " + std::strerror(reason));
    }
    // The mark that a run holds it, written into a new (empty) file only; the lock itself is what counts, so a
    // failed write is no failure.
    if (info.st_size == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, ".", 1);
    }
    std::lock_guard guard(lockLock);
    if (lockFile >= 0)
        ::close(lockFile);
    lockFile = fd;
    return true;
}

std::shared_ptr<lumo::core::Image> DataManager::getImage(const std::string& name)
{
    const auto stream = getStream(name);
    if (!stream)
        return nullptr;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
    if (stream->bad()) {
        Log::error(lumo::core::IOException("cannot read " + name));
        return nullptr;
    }
    auto image = core::Image::Decode(bytes);
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        Log::warning("not an image : " + name);
        return nullptr;
    }
    return image;
}

std::shared_ptr<DataManager::Resource> DataManager::getResource(const std::string& name)
{
    const auto path = locate(name);
    if (!path)
        return nullptr;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(*path, error);
    auto stream = std::make_unique<std::ifstream>(*path, std::ios::binary);
    if (error || !stream->is_open()) {
        Log::error(lumo::core::IOException("cannot open " + path->string() + " : " +
                                           (error ? error.message() : std::string(std::strerror(errno)))));
        return nullptr;
    }
    return std::make_shared<Resource>(std::move(stream), static_cast<std::int64_t>(size), name);
}

} // namespace lumo::se::engine
