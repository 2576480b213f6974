/*
 * Ties temporary changes of the process's surroundings to object lifetime: a new folder, an
 * environment variable, the working directory. Constructors make the change and destructors undo
 * it, so nested objects unwind in reverse order. The variable and the directory are process-wide,
 * so every thread sees them change.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace lumo::test {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "lumo-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so it needs a writable buffer with its own
    // NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = name.data();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::optional<std::string> TempFolder::read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempFolder::write(const fs::path& file, const std::string& bytes)
{
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

EnvironmentVariable::EnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : name(std::move(name))
{
    // Copied before the change below, since setenv may invalidate getenv's pointer; old stays
    // absent for an unset variable, unlike an empty one.
    if (const char* current = std::getenv(this->name.c_str()))
        old = current;
    if (value)
        setenv(this->name.c_str(), value->c_str(), 1);
    else
        unsetenv(this->name.c_str());
}

EnvironmentVariable::~EnvironmentVariable()
{
    if (old)
        setenv(name.c_str(), old->c_str(), 1);
    else
        unsetenv(name.c_str());
}

WorkingDirectory::WorkingDirectory(const fs::path& folder) : old(fs::current_path())
{
    fs::current_path(folder);
}

WorkingDirectory::~WorkingDirectory()
{
    // With an error_code a failed restore cannot throw out of the destructor.
    std::error_code ignored;
    fs::current_path(old, ignored);
}

} // namespace lumo::test
