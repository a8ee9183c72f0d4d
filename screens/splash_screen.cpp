/*
 * Runs once at the scene's start; the frame rate is set first, so it holds even when no manager or
 * loader is found and nothing opens.
 */
#include "screens/splash_screen.h"

#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::UI {

void SplashScreen::Start()
{
    GetEngine().SetTargetFrameRate(frameRate);
    Core::GameManager* gameManager = Core::GameManager::Instance;
    if (gameManager == nullptr) {
        GetLog().Warning("Splash screen found no game manager: nothing to open");
        return;
    }
    // Only a fixed scene needs the loader looked up here; the stored level goes through the game
    // manager.
    if (openCurrentLevel) {
        gameManager->OpenNextLevel();
    } else if (auto* loader = gameManager->SceneLoader()) {
        loader->OpenLevel(toLevelName);
    } else {
        GetLog().Warning("Splash screen found no scene loader: \"" + toLevelName + "\" is not opened");
    }
}

} // namespace Framewright::UI
