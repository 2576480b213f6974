#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumo::test {

// Sends every log level to a text buffer for as long as it lives, then puts the log back on standard output
// with every level on (the configuration tests start from).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The whole text written so far, error traces included.
    std::string text() const;
    // Only the log lines themselves ("[E] : Source : ..."), without the trace lines of error entries.
    std::vector<std::string> lines() const;
    void clear();

private:
    std::shared_ptr<std::ostringstream> buffer;
};

} // namespace lumo::test
