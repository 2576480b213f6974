// The desktop program: the host application with the shell's loading and splash screens and the game's
// classes, on the data folder installed beside the executable.

#include "game/marl/Game.h"
#include "game/screen/Loading.h"
#include "game/screen/ShellScreens.h"
#include "game/screen/SplashScreen.h"
#include "lumo/se/app/Application.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    game::screen::ShellScreens::Register();
    game::marl::Game::Register();
    lumo::se::app::Application::Shell shell;
    shell.loading = [](const std::string& file) { return std::make_shared<game::screen::Loading>(file); };
    shell.splash = [](const std::string& file, std::shared_ptr<lumo::screen::Screen> target) {
        return std::make_shared<game::screen::SplashScreen>(file, std::move(target));
    };
    return lumo::se::app::Application::main(
        args, lumo::se::app::Application::programFolder(argc > 0 ? argv[0] : nullptr) / "data", std::move(shell));
}
