// The telephone of the demo: dialling into the six-character display, the right and the wrong number.

#include "game/marl/minigames/Phone.h"

#include "MiniGameStage.h"
#include "game/screen/DemoData.h"

#include "lumo/ivo/IVObject.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOString.h"

#include <gtest/gtest.h>

namespace {

using game::marl::minigames::Phone;
using game::screen::test::readData;
using lumo::test::MemoryImage;

constexpr const char* FILE_NAME = "screen/minigames/phone/game.xml";

class PhoneTest : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        source->add("fonts/text.xml", R"(<sysfont name="text" size="16"/>)");
        addLocale("en", "en", "text", {"phone.ok", "phone.wrong", "button.close"});
        // The generator's sizes.
        for (std::int32_t d = 0; d <= 9; ++d)
            source->addImage("img/minigames/phone/key" + std::to_string(d) + ".png", MemoryImage::filled(256, 64, -1));
        source->addImage("img/minigames/phone/call.png", MemoryImage::filled(256, 64, -1));
        source->addImage("img/minigames/phone/body.png", MemoryImage::filled(280, 440, -1));
        source->addImage("images/slider.png", MemoryImage::filled(96, 24, -1));
        source->add(FILE_NAME, readData(FILE_NAME));
        phone = std::dynamic_pointer_cast<Phone>(Phone::getGame("mini.phone", nullptr));
        ASSERT_NE(phone, nullptr);
        start(phone);
        fadeIn(*phone);
    }

    std::string display() const
    {
        return std::dynamic_pointer_cast<lumo::vo::VOString>(phone->getByName("phone"))->getString().value_or("?");
    }

    std::shared_ptr<lumo::vo::VOLocaleString> message() const
    {
        return std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(phone->getByName("msg"));
    }

    void dial(std::initializer_list<std::int32_t> digits)
    {
        for (const std::int32_t d : digits)
            EXPECT_TRUE(send(*phone, Phone::EVENT_DIGIT + d));
    }

    // How often the message's alpha turns back over the frames: a blink of n swings makes n + 1 half-waves,
    // so n turns.
    std::int32_t turns(std::int32_t count)
    {
        std::int32_t found = 0;
        std::int32_t direction = 0;
        float last = message()->getAlpha();
        for (std::int32_t i = 0; i < count; ++i) {
            frames(1);
            const float alpha = message()->getAlpha();
            const std::int32_t way = alpha > last ? 1 : (alpha < last ? -1 : 0);
            if (way != 0) {
                if (direction != 0 && way != direction)
                    ++found;
                direction = way;
            }
            last = alpha;
        }
        return found;
    }

    bool keypadEnabled() const { return phone->getByName("btns")->asInteractive()->enabled(); }

    std::shared_ptr<Phone> phone;
};

TEST_F(PhoneTest, TheRightNumberBlinksItsMessageLocksTheKeypadAndEndsTheGame)
{
    EXPECT_EQ(display(), " ");
    dial({1, 2, 3, 4, 5});
    EXPECT_EQ(display(), " 12345");
    EXPECT_TRUE(send(*phone, Phone::OK));
    EXPECT_EQ(message()->getName(), "phone.ok");
    EXPECT_FALSE(keypadEnabled());
    // It blinks four times, visible, until it hides at the end.
    EXPECT_EQ(turns(50), 0);
    EXPECT_TRUE(message()->visible());
    EXPECT_EQ(turns(250), 4);
    EXPECT_EQ(doneMark("mini.phone"), -1.0f);
    frames(2); // the blinking ends on the first frame past 3000 ms, and the mark is set at the next
    EXPECT_FALSE(message()->visible());
    EXPECT_EQ(doneMark("mini.phone"), 1.0f);
}

TEST_F(PhoneTest, AWrongNumberEmptiesTheDisplayAndTheRightOneIsTakenAfterIt)
{
    // A leading extra digit pushes the starting space out: six digits are never the number.
    dial({9, 1, 2, 3, 4, 5});
    EXPECT_EQ(display(), "912345");
    EXPECT_TRUE(send(*phone, Phone::OK));
    EXPECT_EQ(message()->getName(), "phone.wrong");
    EXPECT_EQ(display(), "");
    EXPECT_TRUE(keypadEnabled());
    EXPECT_EQ(turns(201), 2); // twice, over two seconds
    EXPECT_FALSE(message()->visible());
    EXPECT_FALSE(phone->closed());

    dial({1, 2, 3, 4, 5});
    EXPECT_EQ(display(), "12345");
    EXPECT_TRUE(send(*phone, Phone::OK));
    EXPECT_EQ(message()->getName(), "phone.ok");
    EXPECT_FALSE(keypadEnabled());
}

TEST_F(PhoneTest, TheDisplayKeepsTheLastSixCharacters)
{
    dial({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(display(), "234567");
    EXPECT_TRUE(send(*phone, Phone::OK));
    EXPECT_EQ(message()->getName(), "phone.wrong");
    // Ids of no key are the frame's: not taken.
    EXPECT_FALSE(send(*phone, Phone::EVENT_DIGIT + 10));
    EXPECT_FALSE(send(*phone, Phone::EVENT_DIGIT - 1));
    EXPECT_EQ(display(), "");
}

} // namespace
