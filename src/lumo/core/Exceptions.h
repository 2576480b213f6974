#pragma once

#include "lumo/core/RuntimeException.h"

// The kinds of failure. Each is a RuntimeException whose class name is what the log shows.
namespace lumo::core {

class IllegalArgumentException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A malformed or out-of-range number in a text.
class NumberFormatException : public IllegalArgumentException {
public:
    using IllegalArgumentException::IllegalArgumentException;
};

class IllegalStateException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class IndexOutOfBoundsException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class NoSuchElementException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An object of the wrong kind where a particular kind is required.
class ClassCastException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A required reference was absent.
class NullPointerException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A file or stream could not be opened, read or written; the message names the path and the system's reason.
class IOException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class UnsupportedOperationException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

} // namespace lumo::core
