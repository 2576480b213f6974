// The desktop program: the host application with the shell's loading and splash screens and the game's
// classes, on the data folder installed beside the executable.

#include "game/marl/Game.h"
#include "game/screen/Loading.h"
#include "game/screen/ShellScreens.h"
#include "game/screen/SplashScreen.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/se/app/Application.h"
#include "program/DemoScreen.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The folder of the running executable; the working directory's when the system cannot tell.
std::filesystem::path programFolder(const char* argv0)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = std::filesystem::absolute(argv0 ? argv0 : ".", error);
    return self.parent_path();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    game::screen::ShellScreens::Register();
    game::marl::Game::Register();
    // By its class name alone the demo's screen is the start screen; "class#file" names another file.
    lumo::engine::ScreenManager::RegisterScreen("program::DemoScreen", typeid(program::DemoScreen), [] {
        return std::static_pointer_cast<lumo::core::Object>(std::make_shared<program::DemoScreen>("screens/start.xml"));
    });
    lumo::se::app::Application::Shell shell;
    shell.loading = [](const std::string& file) { return std::make_shared<game::screen::Loading>(file); };
    shell.splash = [](const std::string& file, std::shared_ptr<lumo::screen::Screen> target) {
        return std::make_shared<game::screen::SplashScreen>(file, std::move(target));
    };
    return lumo::se::app::Application::main(args, programFolder(argc > 0 ? argv[0] : nullptr) / "data",
                                            std::move(shell));
}
