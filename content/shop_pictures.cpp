/*
 * Gives each shop item a picture by building its model and handing it to the UI's picture library
 * under the item's picture name. Start walks every shop once, choosing a figure for a skin and the
 * weapon's own template for a weapon. All the models hang under one inactive holder, which is
 * destroyed after the last is handed over.
 */
#include "content/shop_pictures.h"

#include "content/figure.h"
#include "economy/shop.h"
#include "flow/game_manager.h"
#include "platform/animator.h"
#include "platform/ui.h"

namespace Ornel::Content {

void ShopPictures::Start()
{
    Framewright::Core::GameManager* manager = Framewright::Core::GameManager::Instance;
    // Without a game manager or its shops there is nothing to picture, so Start leaves before
    // creating any object.
    Framewright::Shop::ShopsManager* shops = manager != nullptr ? manager->ShopsManager() : nullptr;
    if (shops == nullptr) {
        return;
    }
    Platform::Engine& engine = GetEngine();
    Platform::PictureLibrary& pictures = engine.GetUi().Pictures();
    // The models are built hidden, taken, and gone at the frame's end.
    Platform::Object& holder = engine.CreateObject("PictureModels", &GetObject());
    holder.SetActive(false);
    for (const auto& shop : shops->shops) {
        for (const auto& item : shop->Items()) {
            Platform::Object& model = engine.CreateObject(item->ItemImage(), &holder);
            if (const auto* skin = dynamic_cast<const Framewright::Shop::PlayerSkinShopItem*>(item.get())) {
                Platform::Object& body = engine.CreateObject("Body", &model);
                body.AddComponent<Platform::Animator>(); // a figure: legs and eyes as in a level
                BuildFigureMeshes(engine, body, skin->SkinColor());
            } else if (const auto* weapon
                = dynamic_cast<const Framewright::Shop::PlayerWeaponItem*>(item.get())) {
                // The minus sign tips the top towards +x: at 35 degrees an upright (0, 1) points
                // to about (0.57, 0.82).
                const Platform::Quat lean
                    = glm::angleAxis(glm::radians(-weaponLean), Platform::Vec3(0.f, 0.f, 1.f));
                weapon->Weapon().Instantiate(engine, Platform::Vec3(0.f), lean, &model);
            }
            pictures.SetModel(item->ItemImage(), model);
        }
    }
    engine.Destroy(holder);
}

} // namespace Ornel::Content
