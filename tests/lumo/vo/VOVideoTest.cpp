/*
 * Checks a video surface that fetches its video by name once it sits on a screen and draws the
 * picture the video shows at that moment. The player used here answers from a table shared by the
 * players made from it and counts the requests, which tells a kept video from one asked for again.
 * The fixture fills the table, installs the player and then initialises the screen; a test makes a
 * surface from attributes, adds it to the screen and then draws it or asks its size.
 */
#include "lumo/vo/VOVideo.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/screen/Screen.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/FakeVideo.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using lumo::engine::DataRes;
using lumo::test::FakeVideo;
using lumo::test::MemoryImage;
using lumo::test::RecordingRender;
using lumo::vo::VOVideo;
using Lines = std::vector<std::string>;

namespace {

// The installed player and the screens' players share one table of videos and count the requests.
struct VideoTable {
    std::map<std::string, std::shared_ptr<FakeVideo>> videos;
    int requests = 0;
};

class VideoPlayer : public lumo::test::FakeMediaPlayer {
public:
    explicit VideoPlayer(std::shared_ptr<VideoTable> table) : table(std::move(table)) {}

    std::shared_ptr<lumo::engine::MediaPlayer> getPlayer(const std::shared_ptr<DataRes>&) override
    {
        // A new player over the same table, so a request through it lands in the same count.
        return std::make_shared<VideoPlayer>(table);
    }

    std::shared_ptr<lumo::media::Video> getVideo(const std::string& name, const std::shared_ptr<DataRes>&) override
    {
        // Counted before the lookup, so that requests for unknown names show up as well.
        ++table->requests;
        const auto found = table->videos.find(name);
        return found != table->videos.end() ? found->second : nullptr;
    }

private:
    std::shared_ptr<VideoTable> table;
};

class EmptyScreen : public lumo::screen::Screen {
public:
    using Screen::init;
    // Declaring this overload would hide the inherited ones; the using declaration above keeps the
    // one with a data resource callable for SetUp.
    void init() override {}
};

class VOVideoTest : public testing::Test {
protected:
    // First among the members, so the services exist before the others are built and are destroyed
    // after them.
    lumo::test::InstalledServices services;
    std::shared_ptr<VideoTable> table = std::make_shared<VideoTable>();
    std::shared_ptr<FakeVideo> intro = std::make_shared<FakeVideo>("intro.ogv", 64, 48);
    std::shared_ptr<EmptyScreen> screen = std::make_shared<EmptyScreen>();
    RecordingRender render;

    void SetUp() override
    {
        table->videos["intro.ogv"] = intro;
        // Installed before the screen is initialised, so that a player the screen asks for comes
        // from this table.
        lumo::engine::MediaPlayer::Init(std::make_shared<VideoPlayer>(table)); // over the fake: it has videos
        screen->init(std::make_shared<DataRes>());
    }

    void TearDown() override { screen->destroy(); }

    std::shared_ptr<VOVideo> video(lumo::test::AttributePairs pairs)
    {
        const auto a = lumo::test::attributes(pairs);
        auto made = std::make_shared<VOVideo>();
        made->init(a, screen->getDataRes());
        // The second init with the same attributes makes the tests also check that repeating it
        // does no harm to what they look at.
        made->init(a, screen->getDataRes());
        return made;
    }

    // Only the picture draws, not the state changes around them.
    Lines drawn()
    {
        Lines lines;
        for (const std::string& line : render.log()) {
            if (line.rfind("drawImage", 0) == 0)
                lines.push_back(line);
        }
        // Emptying the log makes a call return just the pictures drawn since the previous call.
        render.clearLog();
        return lines;
    }
};

TEST_F(VOVideoTest, DrawsTheCurrentPictureAndNothingBeforeTheFirst)
{
    auto surface = video({{"src", "intro.ogv"}, {"ax", "10"}, {"ay", "20"}});
    EXPECT_EQ(surface->getMedia(), nullptr); // not on a screen yet
    EXPECT_EQ(table->requests, 0);
    screen->add(surface);

    surface->draw(render, 10, 20);
    // The video has been fetched by now, but it shows no picture yet, so there is nothing to draw.
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(surface->getMedia(), intro);
    EXPECT_EQ(render.stackDepth(), 0u);

    intro->show(MemoryImage::create(64, 48, "frame1"));
    surface->draw(render, 10, 20);
    intro->show(MemoryImage::create(64, 48, "frame2"));
    surface->draw(render, 10, 20);
    // One line per draw, with the picture shown at that time: the surface keeps the video, not a
    // picture.
    EXPECT_EQ(drawn(), (Lines{"drawImage frame1 (0,0)-(64,48) <- (0,0)-(64,48)",
                              "drawImage frame2 (0,0)-(64,48) <- (0,0)-(64,48)"}));
    EXPECT_EQ(table->requests, 1); // fetched once, then kept
    EXPECT_EQ(surface->getWidth(), 64);
    EXPECT_EQ(surface->getHeight(), 48);
}

TEST_F(VOVideoTest, StartsOnlyWithAutostart)
{
    struct Case {
        const char* start;
        Lines commands;
    };
    const Case cases[] = {{"true", {"START"}}, {"false", {}}};
    for (const auto& c : cases) {
        // A fresh clip per case, because its list of commands would otherwise carry over from the
        // case before.
        auto clip = std::make_shared<FakeVideo>("clip.ogv", 8, 8);
        table->videos["clip.ogv"] = clip;
        auto surface = video({{"src", "clip.ogv"}, {"start", c.start}});
        screen->add(surface);
        EXPECT_EQ(surface->getWidth(), 8) << c.start; // a size query fetches too
        // The commands are read after one update, by which time START has to be there with
        // autostart and absent without it.
        clip->update();
        EXPECT_EQ(clip->commands(), c.commands) << c.start;
        EXPECT_EQ(surface->isAutoStart(), std::string(c.start) == "true");
    }
}

TEST_F(VOVideoTest, UnknownVideoLeavesAnEmptySurfaceAskedAgain)
{
    auto surface = video({{"src", "missing.ogv"}});
    screen->add(surface);
    surface->draw(render, 0, 0);
    surface->draw(render, 0, 0);
    EXPECT_TRUE(render.log().empty());
    EXPECT_EQ(surface->getWidth(), 0);
    // Two draws and one size query: a failed fetch is not remembered, so the three of them ask the
    // player again.
    EXPECT_EQ(table->requests, 3);

    // A name that the player knows turns the same surface on.
    EXPECT_TRUE(surface->setSrc(std::string("intro.ogv"), nullptr));
    // An absent name is refused and leaves the name set before in place.
    EXPECT_FALSE(surface->setSrc(std::nullopt, nullptr));
    EXPECT_EQ(surface->getSrc(), "intro.ogv");

    // Without a name the surface can still be drawn; it simply has no video.
    auto unnamed = video({});
    screen->add(unnamed);
    unnamed->draw(render, 0, 0);
    EXPECT_EQ(unnamed->getMedia(), nullptr);
}

} // namespace
