// The shop screen: one cell per item under a grid, the mark on the selected
// item's cell, taps that select or buy through the shop's own rules.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/shop.h"
#include "economy/shop_ui.h"
#include "economy/wallet.h"
#include "support/flow_rig.h"
#include "support/popups.h"

using namespace Framewright::Shop;
using Platform::Object;
using Platform::PointerAction;
using Platform::Vec2;
using Testing::FlowRig;
using Testing::StoredValues;

namespace {

std::shared_ptr<PlayerSkinShopItem> Skin(const char* name, std::int32_t cost, bool isFree = false)
{
    auto skin = std::make_shared<PlayerSkinShopItem>(name);
    skin->cost = cost;
    skin->isFree = isFree;
    skin->itemImage = std::string("skins/") + name;
    return skin;
}

// A skin shop of four (White free, the rest 20 coins) shown in a 2-column
// grid of 200x200 cells at the bottom left of the screen.
struct ShopScreen : ::testing::Test {
    Testing::Popups popups;
    std::vector<std::shared_ptr<BaseShopItem>> skins {
        Skin("White", 0, true), Skin("Red", 20), Skin("Blue", 20), Skin("Gold", 20)};
    std::unique_ptr<FlowRig> rig;
    ShopUI* screen = nullptr;
    Object* menu = nullptr;

    void Launch(const StoredValues& stored)
    {
        rig.reset(); // the old game ends before the next one starts
        rig = std::make_unique<FlowRig>(stored, [this](Testing::Managers& m) {
            auto& manager = m.root->AddComponent<ShopsManager>();
            manager.shops.push_back(std::make_unique<BaseShop>(ShopType::PlayerSkin, skins));
            m.manager->shopsManager = &manager;
            popups = Testing::AddPopups(m.root->GetEngine());
        });
        Platform::Engine& engine = *rig->engine;
        Object& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Platform::Canvas>();
        menu = &engine.CreateObject("Shop menu", &canvas);
        auto& menuRect = menu->AddComponent<Platform::RectTransform>();
        menuRect.anchorMin = {0, 0};
        menuRect.anchorMax = {1, 1};
        menuRect.sizeDelta = {0, 0};
        Object& grid = engine.CreateObject("Cells", menu);
        auto& gridRect = grid.AddComponent<Platform::RectTransform>();
        gridRect.anchorMin = gridRect.anchorMax = gridRect.pivot = {0, 0};
        gridRect.sizeDelta = {400, 400};
        auto& layout = grid.AddComponent<Platform::GridLayoutGroup>();
        layout.cellSize = {200, 200};
        layout.constraint = Platform::GridConstraint::FixedColumnCount;
        layout.constraintCount = 2;

        screen = &menu->AddComponent<ShopUI>();
        screen->container = &grid;
        screen->shopItemUI = Platform::TemplateOf<ShopItemUI>("Cell", [](Object& root) {
            Platform::Engine& e = root.GetEngine();
            root.AddComponent<Platform::RectTransform>();
            auto& cell = root.AddComponent<ShopItemUI>();
            cell.image = &root.AddComponent<Platform::Image>();
            Object& mark = e.CreateObject("Mark", &root);
            mark.AddComponent<Platform::RectTransform>();
            cell.selectIndicator = &mark;
        });
        rig->Step();
    }

    void SetUp() override { Launch({}); }

    // Cell i's centre: row-major from the top left of the 400x400 grid.
    static Vec2 CellCentre(int i)
    {
        return {100.f + 200.f * static_cast<float>(i % 2), 300.f - 200.f * static_cast<float>(i / 2)};
    }

    void Tap(int cell)
    {
        rig->engine->GetInput().PushPointer(PointerAction::Kind::Down, CellCentre(cell));
        rig->engine->GetInput().PushPointer(PointerAction::Kind::Up, CellCentre(cell));
        rig->Step();
    }

    // "x" for the marked cell, "." for the others, in cell order.
    std::string Marks() const
    {
        std::string s;
        for (const auto& slot : screen->Slots()) {
            s += slot->selectIndicator->ActiveSelf() ? 'x' : '.';
        }
        return s;
    }

    std::int32_t Coins() const { return rig->m.coins->CurrentValue(); }
};

TEST_F(ShopScreen, EachItemGetsACellInListOrderAndOnlyTheSelectedOneIsMarked)
{
    Launch({{"Current_PlayerSkin", 2}});
    ASSERT_EQ(screen->Slots().size(), 4u);
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const ShopItemUI& cell = *screen->Slots()[i];
        EXPECT_EQ(cell.ShopItem(), skins[i].get());
        EXPECT_EQ(cell.image->sprite, skins[i]->ItemImage());
        // The grid put the cells in two columns, top row first.
        const Platform::Rect r = cell.GetComponent<Platform::RectTransform>()->ScreenRect();
        EXPECT_EQ(r.Centre(), CellCentre(static_cast<int>(i))) << i;
    }
    EXPECT_EQ(Marks(), "..x.");
}

TEST_F(ShopScreen, TappingCellsMovesTheMarkByTheShopsRules)
{
    Launch({{"WalletCoins", 25}, {"PlayerSkinRed", 1}});
    EXPECT_EQ(Marks(), "x...");

    Tap(1); // open: selected for free
    EXPECT_EQ(Marks(), ".x..");
    EXPECT_EQ(Coins(), 25);

    Tap(1); // the marked cell: nothing changes
    EXPECT_EQ(Marks(), ".x..");
    EXPECT_EQ(Coins(), 25);

    Tap(2); // locked, affordable: bought and selected
    EXPECT_EQ(Marks(), "..x.");
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ(rig->Prefs().GetInt("PlayerSkinBlue"), 1);

    Tap(3); // locked, too dear: the shop asks for extra money and the mark stays
    EXPECT_EQ(Marks(), "..x.");
    EXPECT_EQ(Coins(), 5);
    ASSERT_NE(popups.Pending(), nullptr);
    EXPECT_EQ(popups.Pending()->MainText(), "Do you want to have extra 20? Coins");
}

TEST_F(ShopScreen, AScreenClosedAndOpenedAgainStillFollowsTheShop)
{
    Launch({{"PlayerSkinRed", 1}, {"PlayerSkinBlue", 1}});
    menu->SetActive(false);
    rig->m.manager->ShopsManager()->GetShop(ShopType::PlayerSkin)->SelectItem(skins[2].get());
    menu->SetActive(true);
    EXPECT_EQ(Marks(), "..x.") << "brought up to date when shown";
    Tap(1);
    EXPECT_EQ(Marks(), ".x..");
}

} // namespace
