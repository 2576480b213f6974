// Feeds bytes to the screen builder as a screen file, the way a game opens a screen: the file is read into a new
// screen, which is started and runs three frames (update and draw), and then takes a click (press and release)
// at a point taken from the input's last two bytes. Only the project's own failures may leave; the registries
// make every element the engine knows, with images, a bitmap font, an outline font, a locale and a video to
// find, and a few small files to include.
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/ScreenXMLParser.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/FakeVideo.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using lumo::engine::DataRes;
using lumo::engine::ScreenManager;
using lumo::test::MemoryImage;

constexpr std::int32_t WIDTH = 200;
constexpr std::int32_t HEIGHT = 150;
constexpr const char* GLYPHS = "abcdefghijklmnopqrstuvwxyz0123456789";

// The screens' players serve one video.
class VideoPlayer : public lumo::test::FakeMediaPlayer {
public:
    explicit VideoPlayer(std::shared_ptr<lumo::test::FakeVideo> video) : video(std::move(video)) {}

    std::shared_ptr<lumo::engine::MediaPlayer> getPlayer(const std::shared_ptr<DataRes>&) override
    {
        return std::make_shared<VideoPlayer>(video);
    }

    std::shared_ptr<lumo::media::Video> getVideo(const std::string& name, const std::shared_ptr<DataRes>&) override
    {
        return name == video->getSrc() ? video : nullptr;
    }

private:
    std::shared_ptr<lumo::test::FakeVideo> video;
};

// The engine as the program installs it, with the resources the seeds name. Made once: every input reads the
// same files.
struct Engine {
    lumo::test::InstalledServices services;
    std::shared_ptr<lumo::test::FakeVideo> video = std::make_shared<lumo::test::FakeVideo>("intro.vid", 16, 12);

    Engine()
    {
        // Syntax errors and bad attributes are logged by design; keeping those lines would only slow the run.
        lumo::core::Log::setOptions("");
        lumo::engine::MediaPlayer::Init(std::make_shared<VideoPlayer>(video));
        ScreenManager::setScreenSize(WIDTH, HEIGHT);
        video->show(MemoryImage::create(16, 12, "movie"));

        auto& source = *services.source;
        const auto count = static_cast<std::int32_t>(std::string(GLYPHS).size());
        auto sheet = MemoryImage::create(count * 4 + 1, 6, "glyphs");
        for (std::int32_t i = 0; i < count; ++i) {
            for (std::int32_t x = 4 * i; x < 4 * i + 3; ++x) {
                sheet->setRGB(x, 0, static_cast<std::int32_t>(0xFFFFFFFFu));
                for (std::int32_t y = 1; y < 6; ++y)
                    sheet->setRGB(x, y, static_cast<std::int32_t>(0xFF000000u));
            }
        }
        source.addImage("fonts/glyphs.png", sheet);
        source.add("fonts/main.xml", std::string(R"(<font chars=")") + GLYPHS + R"(" image="glyphs.png"/>)");
        source.add("fonts/sys.xml", R"(<sysfont name="sys" size="10"/>)");
        source.add("locale/en.xml", R"(<locale id="en" name="English" font="main">
            <string id="title" value="level #1 of #2"/><string id="story" value="a short story"/></locale>)");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, std::string("en"), nullptr);

        // Images by size: 4 x 4 frames of 4 x 4 ("a"), a strip of 4 frames of 8 x 8 ("b"), a 3 x 3 skin ("c").
        source.addImage("img/a.png", MemoryImage::filled(16, 16, static_cast<std::int32_t>(0xFF808080u), "a"));
        source.addImage("img/b.png", MemoryImage::filled(32, 8, static_cast<std::int32_t>(0x80FF0000u), "b"));
        source.addImage("img/c.png", MemoryImage::filled(12, 12, static_cast<std::int32_t>(0xFF00FF00u), "c"));

        // Files to include: a button, and a chain of nested containers that includes another one.
        source.add("inc/button.xml", R"(<list><button src="img/a.png" cols="4" ax="5" ay="5" event.id="7"/></list>)");
        source.add("inc/nest.xml", R"(<list><list><list><include path="inc/nest2.xml"/></list></list></list>)");
        source.add("inc/nest2.xml", R"(<list><list><list><rect aw="4" ah="4"/></list></list></list>)");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine.services.source->add("screen.xml", bytes);
    // The click lands where the last two bytes say, anywhere on the screen.
    const std::int32_t x = size >= 2 ? data[size - 2] * WIDTH / 256 : 0;
    const std::int32_t y = size >= 1 ? data[size - 1] * HEIGHT / 256 : 0;

    try {
        auto screen = std::make_shared<lumo::screen::XMLScreen>();
        screen->setParent(ScreenManager::getInstance());
        screen->init(std::make_shared<DataRes>());
        lumo::screen::ScreenXMLParser builder;
        builder.parse(screen, "screen.xml");
        screen->start();
        lumo::test::NullRender render;
        for (int frame = 0; frame < 3; ++frame) {
            screen->update(30);
            screen->show(render);
        }
        for (const std::int32_t id : {lumo::event::MouseEvent::MOUSE_PRESSED, lumo::event::MouseEvent::MOUSE_RELEASED})
            screen->dispatch(std::make_shared<lumo::event::MouseEvent>(nullptr, id, 0, 0, x, y, 1));
        screen->update(30);
        screen->show(render);
        screen->destroy();
    } catch (const lumo::core::RuntimeException&) {
        // The project's failures (a screen that cannot be made, a malformed number) are reported by design.
    }
    // What the screen posted (events to itself, finished media) would otherwise pile up from input to input.
    lumo::event::Events::getList().clear();
    return 0;
}
