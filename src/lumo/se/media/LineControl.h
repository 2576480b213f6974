#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace lumo::se::media {

// One control of an output line: a float with a range (gain in dB, pan, balance, sample rate) or a switch
// (mute). Any thread sets it; the mixer reads it once per block, so a change is heard from the next block on.
class LineControl {
public:
    enum class Type { MASTER_GAIN, PAN, BALANCE, MUTE, SAMPLE_RATE };

    // A float control; neutral is its value when the line is fresh or comes back to the pool.
    LineControl(Type type, float minimum, float maximum, float neutral, float precision, std::int32_t updatePeriod,
                std::string units);
    // A switch, off when neutral.
    explicit LineControl(Type type);
    LineControl(const LineControl&) = delete;
    LineControl& operator=(const LineControl&) = delete;

    // "Master Gain", "Pan", "Balance", "Mute", "Sample Rate".
    static const char* name(Type type);

    Type getType() const { return type; }
    bool isBoolean() const { return boolean; }
    float getMinimum() const { return minimum; }
    float getMaximum() const { return maximum; }
    // The smallest step that makes a difference; -1 for a switch.
    float getPrecision() const { return precision; }
    // How often, in µs, the mixer picks a new value up; -1 for a switch.
    std::int32_t getUpdatePeriod() const { return updatePeriod; }
    const std::string& getUnits() const { return units; }

    float getValue() const { return value.load(std::memory_order_relaxed); }
    // Clamped to the range; NaN leaves the value alone.
    void setValue(float v);
    bool getBoolean() const { return flag.load(std::memory_order_relaxed); }
    void setBoolean(bool on) { flag.store(on, std::memory_order_relaxed); }

    float getNeutral() const { return neutral.load(std::memory_order_relaxed); }
    // A new neutral value (a sample rate follows the format the line is opened with), clamped like a value.
    void setNeutral(float v);
    // Back to the neutral value (off for a switch).
    void reset();

    // E.g. "Master Gain -6.02 dB (-80 to 6.0206)" or "Mute false".
    std::string toString() const;

private:
    const Type type;
    const bool boolean;
    const float minimum;
    const float maximum;
    const float precision;
    const std::int32_t updatePeriod;
    const std::string units;
    std::atomic<float> neutral;
    std::atomic<float> value;
    std::atomic<bool> flag{false};
};

} // namespace lumo::se::media
