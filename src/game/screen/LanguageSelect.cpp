#include "game/screen/LanguageSelect.h"

#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/image/FramedImage.h"
#include "lumo/locale/Locale.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VTiledButton.h"

namespace game::screen {

namespace {

constexpr const char* TILES = "sysbtn.png";
constexpr std::int32_t TILE_COLS = 3;
constexpr std::int32_t TILE_ROWS = 2;

} // namespace

void LanguageSelect::init()
{
    lumo::screen::XMLScreen::init();
    addButtons();
}

void LanguageSelect::addButtons()
{
    using lumo::engine::LocaleManager;
    using lumo::engine::ScreenManager;

    auto list = std::dynamic_pointer_cast<lumo::vo::VOList>(getByName("list"));
    if (!list) {
        list = std::make_shared<lumo::vo::VOList>();
        list->move(ScreenManager::screenX(0.5f), ScreenManager::getScreenHeight() / 2, 1);
        list->setAlign(0.5f, 0.5f);
        add(list);
    }

    // A file with its own "selector" draws its buttons some other way; the tiles are not used then.
    std::shared_ptr<lumo::image::FramedImage> tiles;
    if (!getByName("selector")) {
        if (auto image = getDataRes()->getImage(TILES))
            tiles = std::make_shared<lumo::image::FramedImage>(image, TILE_COLS, TILE_ROWS);
    }

    const std::int32_t width = ScreenManager::screenX(0.5f);
    const auto current = LocaleManager::locale();
    const auto locales = LocaleManager::getList();
    std::int32_t total = 0;
    for (std::size_t i = 0; i < locales.size(); ++i) {
        const auto& locale = locales[i];
        const std::int32_t id = EVENT_ID_LOCALE + static_cast<std::int32_t>(i);

        auto button = std::make_shared<lumo::vo::VTiledButton>();
        if (tiles) {
            // Each row of the sheet is one look: the disabled and normal states show the first row, the
            // pointer over and the press the second.
            button->setFrames(tiles, TILE_ROWS);
        }
        button->move(0, total, 1);
        button->setWidth(width);
        button->setAlign(0.5f, 0.5f);
        button->setID(id);
        button->setEvent(std::make_shared<lumo::event::LUMOEvent>(button, id));
        list->add(button);
        if (locale == current)
            list->setFocus(button);

        auto label = std::make_shared<lumo::vo::VOString>();
        label->move(0, total, 2);
        label->setAlign(0.5f, 0.5f);
        label->set(locale->getFont(), locale->getName(), std::nullopt);
        list->add(label);

        lumo::core::Log::note(this, "add " + locale->toString());
        // Without tiles a button is as high as its text, and the text's height spaces the buttons.
        const std::int32_t height = tiles ? tiles->getHeight() : label->getHeight();
        if (!tiles)
            button->setHeight(height);
        total += 3 * height / 2;
    }
}

bool LanguageSelect::process(const std::shared_ptr<lumo::event::Event>& event)
{
    using lumo::engine::LocaleManager;
    if (event && event->isLUMOEvent()) {
        const std::int32_t id = event->getID();
        // id ≥ 1024 here, so the difference cannot overflow.
        if (id >= EVENT_ID_LOCALE && id - EVENT_ID_LOCALE < LocaleManager::size()) {
            close();
            LocaleManager::setLocale(LocaleManager::getLocale(id - EVENT_ID_LOCALE), true);
            return true;
        }
    }
    return lumo::screen::XMLScreen::process(event);
}

} // namespace game::screen
