// The shop's cells as a frame shows them: each cell's picture is its own
// item's, made from the game's own models: the runner's figure in the
// skin's colour, the weapon's own mesh.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/menu_scene.h"
#include "economy/shop.h"
#include "economy/shop_ui.h"
#include "flow/game_manager.h"
#include "platform/frame.h"
#include "platform/render.h"
#include "screens/menu.h"
#include "screens/tabs.h"
#include "screens/ui_manager.h"
#include "support/level_rig.h"

namespace {

using Framewright::Shop::BaseShop;
using Framewright::Shop::ShopType;

// The picture the last frame showed in the cell's image, or none.
const Platform::Picture* Shown(
    const Platform::RecordingRenderer& renderer, const Framewright::Shop::ShopItemUI& cell)
{
    // The renderer's records name the image by object id, so the cell is matched by id and not by
    // its position in the list.
    const Platform::ObjectId image = cell.image->GetObject().Id();
    for (const auto& shown : renderer.pictures) {
        if (shown.image == image) {
            return shown.picture;
        }
    }
    // Null means the frame drew nothing for this cell; the caller asserts on it before using the
    // picture.
    return nullptr;
}

// The meshes a weapon's template makes: what its picture must show.
std::vector<Platform::PrimitiveKind> MeshesOf(
    Platform::Engine& engine, const Platform::Template& weapon, std::vector<Platform::Colour>& colours)
{
    // The copy is made beneath a holder that is already switched off, so it is never active in the
    // scene while its meshes are read.
    Platform::Object& holder = engine.CreateObject("Probe");
    holder.SetActive(false);
    Platform::Object* copy
        = weapon.Instantiate(engine, Platform::Vec3(0.f), Platform::Maths::Identity(), &holder);
    std::vector<Platform::PrimitiveKind> kinds;
    if (copy != nullptr) {
        // The true argument takes in inactive objects, which the whole copy is under this holder;
        // without it the list would come back empty.
        for (const auto* mesh : copy->GetComponentsInChildren<Platform::MeshRenderer>(true)) {
            kinds.push_back(mesh->primitive);
            // Kinds and colours grow together, so index k means the same mesh in both. The colours
            // are appended without clearing, so the caller must pass an empty vector.
            colours.push_back(mesh->material.GetColor());
        }
    }
    // The copy is the holder's child and goes with it, leaving nothing behind for the next
    // weapon's probe.
    engine.Destroy(holder);
    return kinds;
}

TEST(ShopPictures, EachCellShowsItsOwnItemsPictureMadeFromTheGamesModels)
{
    Testing::LevelRig rig;
    ASSERT_TRUE(rig.settled);
    Platform::Engine& engine = rig.Engine();
    Framewright::UI::MenuManager& menus = *Framewright::UI::UIManager::Instance->MenuManager();
    menus.OpenMenu(Framewright::UI::MenuName::Shops);
    rig.Step(30);
    Framewright::Shop::ShopsManager& shops = *Framewright::Core::GameManager::Instance->ShopsManager();
    auto* tabs = menus.GetMenuByName(Framewright::UI::MenuName::Shops)
                     ->GetObject()
                     .GetComponentInChildren<Framewright::TabSystem::TabSystem>();
    ASSERT_NE(tabs, nullptr);

    // Kept outside the loop over the shops, so a skin and a weapon sharing one picture are caught
    // as well as two cells of one tab.
    std::set<const Platform::Picture*> seen;
    for (const ShopType type : {ShopType::PlayerSkin, ShopType::PlayerWeapon}) {
        SCOPED_TRACE(Framewright::Shop::ToString(type));
        // Each shop is checked with its own tab open, because only cells that the frame draws
        // leave a picture to look up. The step lets the change of tab take effect before the frame
        // is described.
        tabs->OpenTab(type == ShopType::PlayerSkin ? Framewright::TabSystem::TabType::Tab1
                                                   : Framewright::TabSystem::TabType::Tab2);
        rig.Step();
        Platform::FrameDescription frame;
        Platform::DescribeFrame(engine, frame);
        // A new renderer for each tab, so a picture recorded for the other tab cannot satisfy this
        // one's lookup.
        Platform::RecordingRenderer renderer;
        renderer.Render(frame);

        BaseShop& shop = *shops.GetShop(type);
        std::vector<Framewright::Shop::ShopUI*> screens
            = menus.GetMenuByName(Framewright::UI::MenuName::Shops)
                  ->GetObject()
                  .GetComponentsInChildren<Framewright::Shop::ShopUI>();
        // Both shops' screens may be in the list, so the one whose type matches is picked out; it
        // stays null if none does.
        const Framewright::Shop::ShopUI* screen = nullptr;
        for (const auto* s : screens) {
            screen = s->shopType == type ? s : screen;
        }
        ASSERT_NE(screen, nullptr);
        // Slot i is taken to show item i below, so the counts must agree before either list is
        // indexed.
        ASSERT_EQ(screen->Slots().size(), shop.Items().size());
        for (std::size_t i = 0; i < shop.Items().size(); ++i) {
            SCOPED_TRACE(shop.Items()[i]->ItemImage());
            const Framewright::Shop::ShopItemUI& cell = *screen->Slots()[i];
            const Platform::Picture* picture = Shown(renderer, cell);
            ASSERT_NE(picture, nullptr) << "the cell showed no picture";
            // Compared by address: the cell must show the very picture registered under the item's
            // image name, not an equal copy.
            EXPECT_EQ(picture, engine.GetUi().Pictures().Find(shop.Items()[i]->ItemImage())) << "another's";
            ASSERT_EQ(picture->kind, Platform::Picture::Kind::Model);
            EXPECT_TRUE(seen.insert(picture).second) << "two cells show one picture";
            if (const auto* skin
                = dynamic_cast<const Framewright::Shop::PlayerSkinShopItem*>(shop.Items()[i].get())) {
                // The runner's figure: a body standing, its torso in the skin's colour.
                ASSERT_EQ(picture->figures.size(), 1u);
                // One matching shape is enough: a capsule in the skin's exact colour that belongs
                // to figure 0, the only figure there is.
                bool torso = false;
                for (const Platform::PictureShape& shape : picture->shapes) {
                    torso = torso
                        || (shape.primitive == Platform::PrimitiveKind::Capsule
                            && shape.color == skin->SkinColor() && shape.figure == 0);
                }
                EXPECT_TRUE(torso);
            } else {
                const auto* weapon
                    = dynamic_cast<const Framewright::Shop::PlayerWeaponItem*>(shop.Items()[i].get());
                // Whatever is not a skin must be a weapon; a third kind of item stops the test
                // here.
                ASSERT_NE(weapon, nullptr);
                std::vector<Platform::Colour> colours;
                const std::vector<Platform::PrimitiveKind> kinds
                    = MeshesOf(engine, weapon->Weapon(), colours);
                // With no meshes, an empty picture would match 0 to 0 and the loop below would
                // check nothing.
                ASSERT_FALSE(kinds.empty());
                // Shapes are compared with meshes index by index, so the picture must list them in
                // the order the template's copy yields them.
                ASSERT_EQ(picture->shapes.size(), kinds.size());
                for (std::size_t k = 0; k < kinds.size(); ++k) {
                    EXPECT_EQ(picture->shapes[k].primitive, kinds[k]);
                    EXPECT_EQ(picture->shapes[k].color, colours[k]);
                }
            }
        }
    }
}

} // namespace
