/*
 * Plays in name only: commands are noted and switch the playing flag, and drawing shows the
 * current image if there is one.
 */
#include "lumo/test/FakeVideo.h"

#include "lumo/core/Image.h"
#include "lumo/core/Render.h"

namespace lumo::test {

FakeVideo::FakeVideo(std::string src, std::int32_t width, std::int32_t height)
    : src(std::move(src)), width(width), height(height)
{
    setTag(Type::VIDEO);
}

void FakeVideo::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    if (current)
        render.drawImage(*current, x, y);
}

bool FakeVideo::process(const Cmd::Ref& command)
{
    seen.push_back(command->toString());
    // Other commands leave the flag as it is, yet are recorded and answered with true.
    if (command->id == Cmd::START || command->id == Cmd::RESUME)
        playing = true;
    else if (command->id == Cmd::STOP || command->id == Cmd::PAUSE)
        playing = false;
    return true;
}

} // namespace lumo::test
