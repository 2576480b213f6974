#pragma once

#include "lumo/core/Image.h"
#include "lumo/core/Object.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace lumo::engine {

// The program's one resource source: finds a file or an image by name (the host looks among its packaged
// resources, then in the working directory). The host installs it with Init before any locale, font or screen
// file is read; resource contexts reach it through getInstance.
class DataManager : public core::Object {
public:
    // An opened resource: its stream, owned and closed when the resource dies, with its size and the name under
    // which it was found.
    class Resource : public core::Object {
    public:
        // The size is what the stream says it can deliver without blocking (0 when it cannot tell); a null
        // stream is a NullPointerException.
        explicit Resource(std::unique_ptr<std::istream> is);
        Resource(std::unique_ptr<std::istream> is, std::int64_t size);
        Resource(std::unique_ptr<std::istream> is, std::int64_t size, std::optional<std::string> path);

        // The stream, owned by the resource; null when none was given.
        std::istream* getStream() const { return is.get(); }
        std::int64_t getSize() const { return size; }
        const std::optional<std::string>& getPath() const { return path; }

        // Replaces the stream, closing the old one.
        void setStream(std::unique_ptr<std::istream> stream) { is = std::move(stream); }
        void setPath(std::optional<std::string> value) { path = std::move(value); }

        // The identity text, then "[path=" path " size=" size " is=" the stream's identity "]".
        std::string toString() const override;
        using core::Object::toString;

    private:
        std::unique_ptr<std::istream> is;
        std::int64_t size;
        std::optional<std::string> path;
    };

    // The decoded image of that name, or null when there is none.
    virtual std::shared_ptr<core::Image> getImage(const std::string& name) = 0;

    // A new stream positioned at the start on every call, or null when there is no such resource.
    virtual std::shared_ptr<Resource> getResource(const std::string& name) = 0;

    static void Init(std::shared_ptr<DataManager> source);
    static void Reset();
    // Null before Init and after Reset.
    static std::shared_ptr<DataManager> getInstance();
};

} // namespace lumo::engine
