#pragma once

#include "lumo/screen/Screen.h"

#include <atomic>

namespace lumo::core {

// The base of a loading screen: a screen that shows how far the build of another screen has come. The thread
// that builds reports the progress; the thread that draws the loading screen reads it.
class Loading : public screen::Screen {
public:
    // A fraction from 0 to 1.
    virtual void setProgress(float p);
    float getProgress() const { return progress.load(); }

protected:
    std::atomic<float> progress{0.0F};
};

} // namespace lumo::core
