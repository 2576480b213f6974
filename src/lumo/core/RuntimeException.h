#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::core {

// The root of the engine's failures. A failure has a kind (its class, whose short name the log prints), a
// message that may be absent, the call stack at which it was made and an optional cause. The kinds are in
// Exceptions.h.
class RuntimeException : public std::exception {
public:
    RuntimeException();
    explicit RuntimeException(std::optional<std::string> message);
    RuntimeException(std::optional<std::string> message, std::shared_ptr<const RuntimeException> cause);

    const char* what() const noexcept override;
    const std::optional<std::string>& getMessage() const { return message; }
    const std::shared_ptr<const RuntimeException>& getCause() const { return cause; }

    // The short name of the failure's kind, e.g. "NumberFormatException".
    std::string kind() const;

    // Kind and message on one line ("Kind: message", or the kind alone), then one line per call frame
    // ("\tat " + frame), then the same for the cause.
    std::vector<std::string> trace() const;

private:
    std::optional<std::string> message;
    std::shared_ptr<const RuntimeException> cause;
    std::vector<void*> frames;
};

} // namespace lumo::core
