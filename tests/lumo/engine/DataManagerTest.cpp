/*
 * Checks how a resource gets its size, prints itself and owns its stream, then how a source is
 * installed and asked for content. Two small stream types serve the resource tests: one sets a
 * flag in the test when it is destroyed, the other stands for a stream that reports nothing to
 * read. The installed source is shared static state, so the test that installs one resets it
 * before and after. The in-memory source is used directly, without being installed.
 */
#include "lumo/engine/DataManager.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/MemoryDataManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>

using lumo::core::NullPointerException;
using lumo::engine::DataManager;
using lumo::test::MemoryDataManager;
using Resource = lumo::engine::DataManager::Resource;

namespace {

// A stream that reports its own destruction, to see when a resource closes it.
class TrackedStream : public std::istringstream {
public:
    TrackedStream(std::string text, bool& closed) : std::istringstream(std::move(text)), closed(closed) {}
    ~TrackedStream() override { closed = true; }

private:
    // Refers to a flag in the test, which must outlive the stream because the destructor writes to
    // it.
    bool& closed;
};

// A buffer that cannot tell how much it holds: in_avail gives -1.
class ExhaustedBuffer : public std::streambuf {
protected:
    // The buffer sets up no get area, so in_avail has nothing buffered to count and returns this
    // answer.
    std::streamsize showmanyc() override { return -1; }
};

class ExhaustedStream : public std::istream {
public:
    ExhaustedStream() : std::istream(&buffer) {}

private:
    ExhaustedBuffer buffer;
};

} // namespace

TEST(DataManagerResource, SizeFromTheStreamIsWhatItCanDeliver)
{
    const struct {
        const char* label;
        std::function<std::unique_ptr<std::istream>()> make;
        std::int64_t expected;
    } cases[] = {
        {"text", [] { return std::make_unique<std::istringstream>("hello"); }, 5},
        {"empty", [] { return std::make_unique<std::istringstream>(""); }, 0},
        {"at end", [] { return std::make_unique<ExhaustedStream>(); }, 0}, // -1 is no size
    };
    for (const auto& c : cases) {
        const Resource resource(c.make());
        EXPECT_EQ(resource.getSize(), c.expected) << c.label;
        EXPECT_EQ(resource.getPath(), std::nullopt) << c.label;
    }
    EXPECT_THROW(Resource(nullptr), NullPointerException);
}

TEST(DataManagerResource, AccessorsAndTextForm)
{
    auto stream = std::make_unique<std::istringstream>("abc");
    // Taken before the move: moving the unique_ptr hands over ownership but leaves the stream at
    // the same address.
    std::istream* raw = stream.get();
    Resource resource(std::move(stream), 3, "dir/file.xml");
    EXPECT_EQ(resource.getStream(), raw);
    EXPECT_EQ(resource.getSize(), 3);
    EXPECT_EQ(resource.getPath(), "dir/file.xml");

    const std::string text = resource.toString();
    // The qualified call bypasses the override and gives the plain identity text that the
    // resource's own form must start with.
    const std::string identity = resource.lumo::core::Object::toString();
    EXPECT_EQ(text.rfind(identity + "[path=dir/file.xml size=3 is=", 0), 0u) << text;
    EXPECT_EQ(text.back(), ']');

    resource.setPath(std::nullopt);
    // Dropping path and stream leaves the stored size at 3, since it was given and isn't worked
    // out again.
    resource.setStream(nullptr);
    EXPECT_NE(resource.toString().find("[path=null size=3 is=null]"), std::string::npos);
}

TEST(DataManagerResource, StreamIsClosedWithTheResourceOrWhenReplaced)
{
    // Both flags are declared outside the block so that they still exist when the resource dies at
    // its end.
    bool firstClosed = false;
    bool secondClosed = false;
    {
        auto resource = std::make_shared<Resource>(std::make_unique<TrackedStream>("a", firstClosed), 1);
        resource->setStream(std::make_unique<TrackedStream>("b", secondClosed));
        EXPECT_TRUE(firstClosed);
        EXPECT_FALSE(secondClosed);
    }
    EXPECT_TRUE(secondClosed);
}

TEST(DataManager, InitResetAndGetInstance)
{
    DataManager::Reset();
    EXPECT_EQ(DataManager::getInstance(), nullptr);
    auto source = std::make_shared<MemoryDataManager>();
    DataManager::Init(source);
    EXPECT_EQ(DataManager::getInstance(), source);
    DataManager::Reset();
    EXPECT_EQ(DataManager::getInstance(), nullptr);
}

TEST(DataManager, MemorySourceOpensANewStreamPerCallAndRecordsNames)
{
    MemoryDataManager source;
    source.add("a.xml", "<a/>");
    // Both resources are held at once; otherwise the second stream could reuse the first one's
    // address.
    const auto first = source.getResource("a.xml");
    const auto second = source.getResource("a.xml");
    EXPECT_EQ(source.getResource("missing"), nullptr);
    EXPECT_EQ(source.getImage("missing.png"), nullptr);

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getStream(), second->getStream());
    EXPECT_EQ(first->getSize(), 4);
    EXPECT_EQ(first->getPath(), "a.xml");
    std::string content;
    std::getline(*first->getStream(), content);
    EXPECT_EQ(content, "<a/>");

    // Resource and image requests share one list in call order, and failed lookups are in it too.
    EXPECT_EQ(source.requests(), (std::vector<std::string>{"a.xml", "a.xml", "missing", "missing.png"}));
    source.clearRequests();
    EXPECT_TRUE(source.requests().empty());
}
