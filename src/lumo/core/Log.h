#pragma once

#include "lumo/core/RuntimeException.h"

#include <memory>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace lumo::core {

// The one process-wide logger. Four levels, each with its own stream; a level without a stream is off. A line
// reads "[" + tag + "] : " + source's short class name + " : " + message (the source part only when a source
// is given). Every writing operation holds one class-wide lock, so lines from different threads never mix.
//
// A source is any object: a reference, a raw pointer or a shared pointer (a null pointer means no source).
class Log {
public:
    static constexpr int NOTE = 0;
    static constexpr int WARN = 1;
    static constexpr int ERROR = 2;
    static constexpr int DEBUG = 3;
    static constexpr const char* TAGS[4] = {"N", "W", "E", "D"};

    using Stream = std::shared_ptr<std::ostream>;

    static void note(std::string_view message) { out(nullptr, NOTE, message); }
    static void warning(std::string_view message) { out(nullptr, WARN, message); }
    static void debug(std::string_view message) { out(nullptr, DEBUG, message); }

    template <class S>
    static void note(const S& source, std::string_view message)
    {
        out(typeOf(source), NOTE, message);
    }

    template <class S>
    static void warning(const S& source, std::string_view message)
    {
        out(typeOf(source), WARN, message);
    }

    template <class S>
    static void debug(const S& source, std::string_view message)
    {
        out(typeOf(source), DEBUG, message);
    }

    template <class S>
    static void out(const S& source, int level, std::string_view message)
    {
        out(typeOf(source), level, message);
    }

    // An error entry for a RuntimeException made here with the message (made even when errors are off).
    static void error(std::string_view message) { error(nullptr, RuntimeException(std::string(message))); }

    template <class S>
    static void error(const S& source, std::string_view message)
    {
        error(typeOf(source), RuntimeException(std::string(message)));
    }

    // An error entry for the given failure: the line, then its trace, on the error stream.
    static void error(const RuntimeException& failure) { error(nullptr, failure); }

    template <class S>
    static void error(const S& source, const RuntimeException& failure)
    {
        error(typeOf(source), failure);
    }

    template <class S>
    static void err(const S& source, const RuntimeException& failure)
    {
        error(typeOf(source), failure);
    }

    // The short name of an object's class: "VOList" for lumo::vo::VOList, "Media$Cmd" for a nested class.
    template <class S>
    static std::string getShortName(const S& object)
    {
        const std::type_info* type = typeOf(object);
        return type != nullptr ? shortName(*type) : "null";
    }

    // Switches each level on (to the shared stream) when options contain its tag letter, off otherwise.
    static void setOptions(std::string_view options);

    // Whether the level writes anywhere: for a caller whose message costs more to make than to skip (a text form
    // that looks values up), so that it makes none while the level is off.
    static bool isOn(int level);

    // Replaces the shared stream; every level that is on moves to it, levels that are off stay off.
    static void setStream(Stream stream);

    // Sets one level's stream; null switches the level off. A level outside 0..3 is an
    // IndexOutOfBoundsException.
    static void setStream(int level, Stream stream);

    // The plain-line and error-entry writers behind the templates; type is the source's dynamic type or null.
    static void out(const std::type_info* type, int level, std::string_view message);
    static void error(const std::type_info* type, const RuntimeException& failure);

private:
    static std::string shortName(const std::type_info& type);

    static const std::type_info* typeOf(std::nullptr_t) { return nullptr; }
    static const std::type_info* typeOf(const std::type_info* type) { return type; }

    template <class S>
    static const std::type_info* typeOf(const S& source)
    {
        if constexpr (std::is_pointer_v<S>) {
            return source != nullptr ? &typeid(*source) : nullptr;
        } else if constexpr (requires {
                                 source.get();
                                 source != nullptr;
                             }) {
            return source != nullptr ? &typeid(*source) : nullptr;
        } else {
            return &typeid(source);
        }
    }
};

} // namespace lumo::core
