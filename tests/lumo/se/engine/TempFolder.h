#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lumo::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the object dies.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::string& name) const { return root / name; }

    // The bytes of a file, or absent when it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& file);
    // Writes bytes to a file, making its folders.
    static void write(const std::filesystem::path& file, const std::string& bytes);

private:
    std::filesystem::path root;
};

// Sets (or, with no value, removes) an environment variable for as long as it lives, then puts it back.
class EnvironmentVariable {
public:
    EnvironmentVariable(std::string name, const std::optional<std::string>& value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string name;
    std::optional<std::string> old;
};

// Makes a folder the working directory for as long as it lives.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path old;
};

} // namespace lumo::test
