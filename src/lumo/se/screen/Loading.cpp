#include "lumo/se/screen/Loading.h"

#include "lumo/core/Render.h"
#include "lumo/engine/FontManager.h"
#include "lumo/font/Font.h"
#include "lumo/font/SystemFont.h"
#include "lumo/util/Numeric.h"

#include <chrono>
#include <string_view>

namespace lumo::se::screen {

namespace {

constexpr std::chrono::milliseconds FRAME{15};
constexpr std::string_view TEXT = "Loading...";
constexpr std::int32_t BLACK = static_cast<std::int32_t>(0xFF000000);
constexpr std::int32_t WHITE = static_cast<std::int32_t>(0xFFFFFFFF);

} // namespace

Loading::Loading(lumo::core::Render& g, std::int32_t width, std::int32_t height) : g(g), width(width), height(height)
{
    // The platform's own font; without a font service the bar is drawn without its text.
    if (const auto fonts = engine::FontManager::getInstance())
        font = fonts->getSystemFont();
}

Loading::~Loading()
{
    std::lock_guard guard(threadLock);
    lumo::core::Loading::stop();
    if (thread.joinable())
        thread.join();
}

void Loading::start()
{
    std::lock_guard guard(threadLock);
    if (thread.joinable())
        return;
    lumo::core::Loading::start();
    thread = std::thread([this] { run(); });
}

void Loading::stop()
{
    std::lock_guard guard(threadLock);
    lumo::core::Loading::stop();
    if (thread.joinable())
        thread.join();
}

void Loading::run()
{
    // The first picture goes up at once, however soon the screen is stopped again.
    do {
        paint();
        std::this_thread::sleep_for(FRAME);
    } while (started());
}

void Loading::paint()
{
    const std::int32_t fh = font ? font->getHeight() : 0;
    const std::int32_t barY = height - fh - 30;
    g.setColor(BLACK);
    g.fillRect(0, 0, width, height);
    g.setColor(WHITE);
    const std::int32_t filled = util::Numeric::toInt(static_cast<double>(width) * getProgress());
    g.fillRect(width >> 2, barY, filled >> 1, 10);
    g.drawRect(width >> 2, barY, width >> 1, 10);
    if (font) {
        // The text's line box ends on the baseline h − fh − 10.
        const std::int32_t textWidth = font->getWidth(TEXT);
        font->draw(g, (width - textWidth) / 2, height - fh - 10 - fh, TEXT);
    }
}

} // namespace lumo::se::screen
