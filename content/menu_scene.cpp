// The menu scene, loaded beside every level by the level's game-manager
// copy: every screen of the game under one menu manager and UI manager, and
// the two popups on a canvas of their own above them.
//
// Layout: a portrait canvas of 1080 UI units across that scales with the
// screen's width, so a phone from 360x640 to 1440x3200 shows 1920 to 2400
// units of height. Everything is anchored to the edge it belongs to (top
// bar, bottom buttons) or to the centre, never placed by absolute height.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/menu_scene.h"
#include "content/scenes.h"
#include "economy/settings.h"
#include "economy/shop.h"
#include "economy/shop_ui.h"
#include "economy/upgrade.h"
#include "economy/upgrade_ui.h"
#include "flow/game_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/template.h"
#include "platform/ui.h"
#include "screens/animation_items.h"
#include "screens/level_screens.h"
#include "screens/menu.h"
#include "screens/menus.h"
#include "screens/popups.h"
#include "screens/replay_requests.h"
#include "screens/storage_notice.h"
#include "screens/switchers.h"
#include "screens/tabs.h"
#include "screens/text_display.h"
#include "screens/ui_manager.h"

namespace Ornel::Content {
namespace {

using Framewright::UI::AnimationItemData;
using Framewright::UI::MenuName;
using Framewright::UI::NavigationButton;
using Framewright::UI::NavigationButtonAction;
using Platform::Colour;
using Platform::Vec2;
using Platform::Vec3;
namespace Names = MenuNames;

// Palette
const Colour kDim {0.05f, 0.06f, 0.1f, 0.72f}; // behind a screen that stops the game
const Colour kPanel {0.13f, 0.15f, 0.22f, 0.96f}; // a card
const Colour kButton {1.f, 0.78f, 0.2f, 1.f}; // the main action
const Colour kSecondary {0.3f, 0.55f, 0.95f, 1.f}; // other buttons
const Colour kDark {0.09f, 0.1f, 0.14f, 1.f}; // text on a bright button
const Colour kWhite = Colour::White();

constexpr float kTitleSize = 120.f; // UI units: the line height of titles
constexpr float kTextSize = 56.f; // UI units: ordinary text
constexpr float kSmallSize = 44.f; // UI units: hints and prices
constexpr float kButtonHeight = 150.f; // UI units: a comfortable thumb target
constexpr float kIconButton = 140.f; // UI units: square corner buttons
constexpr float kEdge = 40.f; // UI units between a corner button and the screen's edge
constexpr float kOpenSeconds = 0.3f; // a screen's pop-in
constexpr float kNextLevelDelay = 0.5f; // seconds before the next-level button reacts

// ---- small builders ---------------------------------------------------------

Platform::RectTransform& Rect(Platform::Object& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
    Vec2 position = {0.f, 0.f}, Vec2 pivot = {0.5f, 0.5f})
{
    auto& rect = object.AddComponent<Platform::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    rect.pivot = pivot;
    return rect;
}

Platform::RectTransform& Stretch(Platform::Object& object)
{
    return Rect(object, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f});
}

// A child element at one anchor point.
Platform::Object& Element(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    Vec2 anchor, Vec2 size, Vec2 position = {0.f, 0.f})
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    Rect(object, anchor, anchor, size, position);
    return object;
}

Platform::TextLabel& Label(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    const std::string& text, float size, Vec2 anchor, Vec2 box, Vec2 position = {0.f, 0.f},
    Colour colour = kWhite)
{
    Platform::Object& object = Element(engine, parent, name, anchor, box, position);
    auto& label = object.AddComponent<Platform::TextLabel>();
    label.text = text;
    label.fontSize = size;
    label.color = colour;
    return label;
}

// A label filling its parent.
Platform::TextLabel& Caption(
    Platform::Engine& engine, Platform::Object& parent, const std::string& text, float size, Colour colour)
{
    Platform::Object& object = engine.CreateObject("Label", &parent);
    Stretch(object);
    auto& label = object.AddComponent<Platform::TextLabel>();
    label.text = text;
    label.fontSize = size;
    label.color = colour;
    return label;
}

Platform::Image& Fill(Platform::Object& object, Colour colour, bool takesPointers)
{
    auto& image = object.AddComponent<Platform::Image>();
    image.color = colour;
    image.raycastTarget = takesPointers;
    return image;
}

// A tappable rectangle with its caption; the caller adds what it does.
Platform::Object& ButtonObject(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& text, Vec2 anchor, Vec2 size, Vec2 position, Colour colour, Colour textColour = kDark)
{
    Platform::Object& object = Element(engine, parent, name, anchor, size, position);
    Fill(object, colour, true);
    Caption(engine, object, text, kTextSize, textColour);
    return object;
}

NavigationButton& NavButton(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& text, NavigationButtonAction action, Vec2 anchor, Vec2 size, Vec2 position,
    Colour colour = kButton)
{
    Platform::Object& object = ButtonObject(engine, parent, name, text, anchor, size, position, colour);
    auto& button = object.AddComponent<NavigationButton>();
    button.action = action;
    return button;
}

// A button that opens one screen and closes another.
NavigationButton& MenuButton(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& text, MenuName open, MenuName close, Vec2 anchor, Vec2 size, Vec2 position,
    Colour colour = kSecondary)
{
    NavigationButton& button = NavButton(
        engine, parent, name, text, NavigationButtonAction::Custom, anchor, size, position, colour);
    button.openMenuName = open;
    button.closeMenuName = close;
    return button;
}

Framewright::UI::SimpleButton& TapButton(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& text, Vec2 anchor, Vec2 size, Vec2 position, std::function<void()> onTap,
    Colour colour = kSecondary)
{
    Platform::Object& object = ButtonObject(engine, parent, name, text, anchor, size, position, colour);
    auto& button = object.AddComponent<Framewright::UI::SimpleButton>();
    button.onClick.isActive = true;
    button.onClick.action.push_back(std::move(onTap));
    return button;
}

// A sliding on/off switch bound to one setting: a track in the "off"
// colour, the "on" colour over it, and a knob.
Framewright::UI::AnimatedSwitcher& Switch(Platform::Engine& engine, Platform::Object& parent,
    const char* name, Framewright::Core::SettingsValueType type, Vec2 anchor, Vec2 size, Vec2 position)
{
    Platform::Object& object = Element(engine, parent, name, anchor, size, position);
    Fill(object, {0.f, 0.f, 0.f, 0.f}, true); // the whole switch takes the tap
    Platform::Object& offObject = engine.CreateObject("Off", &object);
    Stretch(offObject);
    auto& off = Fill(offObject, {0.35f, 0.37f, 0.45f, 1.f}, false);
    Platform::Object& onObject = engine.CreateObject("On", &object);
    Stretch(onObject);
    auto& on = Fill(onObject, {0.3f, 0.8f, 0.45f, 1.f}, false);
    Platform::Object& knob = Element(engine, object, "Knob", {0.5f, 0.5f}, {size.y - 16.f, size.y - 16.f});
    Fill(knob, kWhite, false);
    auto& switcher = object.AddComponent<Framewright::UI::AnimatedSwitcher>();
    switcher.type = type;
    switcher.on = &on;
    switcher.off = &off;
    switcher.handle = knob.GetComponent<Platform::RectTransform>();
    switcher.offset = 8.f;
    switcher.duration = 0.2f;
    switcher.ease = Platform::Ease::OutQuad;
    return switcher;
}

// A label kept up to date with one number or name of the game.
Framewright::UI::TextDisplay& Display(Platform::TextLabel& label, Framewright::UI::TextType type,
    const std::string& prefix = {}, bool punch = false)
{
    auto& display = label.GetObject().AddComponent<Framewright::UI::TextDisplay>();
    display.text = &label;
    display.textType = type;
    display.walletType = Framewright::Core::WalletType::Coins;
    display.prefix = prefix;
    display.animate = punch;
    display.vector = Vec3(0.2f);
    return display;
}

// A title that grows into place each time its screen shows, just after the card.
void PopIn(Platform::TextLabel& label)
{
    auto& item = label.GetObject().AddComponent<Framewright::UI::AnimationItemNew>();
    AnimationItemData grow;
    grow.animationItemType = AnimationItemData::AnimationItemType::Scale;
    grow.from = Vec3(0.6f);
    grow.end = Vec3(1.f);
    grow.ease = Platform::Ease::OutBack;
    grow.duration = 0.35f;
    grow.delay = kOpenSeconds * 0.5f;
    item.animationItems = {grow};
}

// A full-screen menu object; dim covers the level and takes its touches.
template <typename MenuT> MenuT& MenuObject(Platform::Engine& engine, Platform::Object& parent, bool dim)
{
    Platform::Object& object = engine.CreateObject("Menu", &parent);
    Stretch(object);
    if (dim) {
        Fill(object, kDim, true);
    }
    auto& menu = object.AddComponent<MenuT>();
    return menu;
}

// What a screen shows, kept clear of a notch and rounded corners; the dim
// behind it still covers the whole screen.
Platform::Object& SafeArea(Platform::Engine& engine, Framewright::UI::Menu& menu)
{
    Platform::Object& safe = engine.CreateObject("SafeArea", &menu.GetObject());
    Stretch(safe);
    safe.AddComponent<Platform::SafeAreaFitter>();
    return safe;
}

// Names the menu's object after it, as the editor would.
void NameAfter(Framewright::UI::Menu& menu)
{
    menu.GetObject().SetName(menu.MenuNameString());
}

// A card in the middle of the screen that pops in when its menu opens.
Platform::Object& Card(
    Platform::Engine& engine, Framewright::UI::Menu& menu, Platform::Object& area, Vec2 size)
{
    Platform::Object& card = Element(engine, area, "Card", {0.5f, 0.5f}, size);
    Fill(card, kPanel, true);
    card.AddComponent<Platform::AlphaGroup>();
    // On the menu's own object, where the menu looks for it.
    auto& animation = menu.GetObject().AddComponent<Framewright::UI::MenuAnimation>();
    auto* rect = card.GetComponent<Platform::RectTransform>();
    AnimationItemData scale;
    scale.animationItemType = AnimationItemData::AnimationItemType::Scale;
    scale.target = rect;
    scale.from = Vec3(0.85f);
    scale.end = Vec3(1.f);
    scale.ease = Platform::Ease::OutBack;
    scale.duration = kOpenSeconds;
    AnimationItemData fade;
    fade.animationItemType = AnimationItemData::AnimationItemType::Fade;
    fade.target = rect;
    fade.from = Vec3(0.f);
    fade.end = Vec3(1.f);
    fade.duration = kOpenSeconds * 0.7f;
    animation.openItems = {scale, fade};
    return card;
}

// A shop cell: the item's picture, its price while locked and a frame
// around the selected one. Cells are named prefix + their place, from 1,
// in the order the shop screen makes them.
Platform::TemplateOf<Framewright::Shop::ShopItemUI> CellTemplate(const char* prefix, Vec2 size)
{
    auto made = std::make_shared<int>(0);
    const std::string name = prefix;
    return {name, [made, name, size](Platform::Object& root) {
                Platform::Engine& engine = root.GetEngine();
                root.SetName(name + std::to_string(++*made));
                Rect(root, {0.5f, 1.f}, {0.5f, 1.f}, size);
                Fill(root, {0.22f, 0.25f, 0.34f, 1.f}, true);
                Platform::Object& mark = engine.CreateObject("Selected", &root);
                Rect(mark, {0.f, 0.f}, {1.f, 1.f}, {16.f, 16.f});
                Fill(mark, kButton, false);
                Platform::Object& pictureObject = engine.CreateObject("Picture", &root);
                Rect(pictureObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {size.x * 0.6f, size.y * 0.6f}, {0.f, 20.f});
                auto& picture = Fill(pictureObject, kWhite, false);
                auto& price = Label(
                    engine, root, "Price", "", kSmallSize, {0.5f, 0.f}, {size.x, 60.f}, {0.f, 40.f}, kButton);
                auto& cell = root.AddComponent<Framewright::Shop::ShopItemUI>();
                cell.image = &picture;
                cell.selectIndicator = &mark;
                cell.priceText = &price;
            }};
}

// Watch the level again, and Share it where the front end can: icon buttons
// under the win and lose cards. Their taps go to the screens' requests.
void ReplayButtons(
    Platform::Engine& engine, Platform::Object& card, Framewright::UI::ReplayRequests& requests, bool share)
{
    const float gap = share ? kIconButton * 0.6f : 0.f;
    Platform::Ref<Framewright::UI::ReplayRequests> asked(requests);
    auto& watch = TapButton(engine, card, Names::WatchButton, "", {0.5f, 0.f}, {kIconButton, kIconButton},
        {-gap, -kEdge - kIconButton * 0.5f}, [asked] {
            if (auto* r = asked.Get()) {
                r->Watch();
            }
        });
    Platform::Object& eye = Element(engine, watch.GetObject(), "Icon", {0.5f, 0.5f}, {90.f, 90.f});
    Fill(eye, kDark, false).sprite = "icon/visibility";
    if (share) {
        auto& send = TapButton(engine, card, Names::ShareButton, "", {0.5f, 0.f}, {kIconButton, kIconButton},
            {gap, -kEdge - kIconButton * 0.5f}, [asked] {
                if (auto* r = asked.Get()) {
                    r->Share();
                }
            });
        Platform::Object& icon = Element(engine, send.GetObject(), "Icon", {0.5f, 0.5f}, {90.f, 90.f});
        Fill(icon, kDark, false).sprite = "icon/share";
    }
}

// ---- the screens ----------------------------------------------------------------

void BuildStart(Platform::Engine& engine, Platform::Object& root)
{
    auto& menu = MenuObject<Framewright::UI::Menus::StartMenu>(engine, root, false);
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);
    Label(engine, object, "Title", "Ornel", 1.4f * kTitleSize, {0.5f, 0.8f}, {1000.f, 220.f});
    using Framewright::UI::TextType;
    // The level counts on past the last scene: the levels won so far, plus one.
    Display(Label(engine, object, "LevelName", "", kTextSize, {0.5f, 0.8f}, {800.f, 80.f}, {0.f, -170.f}),
        TextType::CurrentContinuesLevelName);
    Display(Label(engine, object, "BestScore", "", kSmallSize, {0.5f, 0.8f}, {800.f, 70.f}, {0.f, -250.f}),
        TextType::BestScore, "Best ");
    Display(Label(engine, object, "Coins", "", kTextSize, {1.f, 1.f}, {300.f, 80.f},
                {-280.f - kIconButton, -110.f}, kButton),
        TextType::Wallet, "", true);
    Label(engine, object, "Hint", "drag to start", kTextSize, {0.5f, 0.3f}, {900.f, 90.f});
    auto& notice = Label(engine, object, "StorageNotice", "Progress is not being saved on this device",
        kSmallSize, {0.5f, 0.3f}, {1000.f, 70.f}, {0.f, -110.f});
    notice.GetObject().SetActive(false);
    object.AddComponent<Framewright::UI::StorageNotice>().notice = &notice.GetObject();
    MenuButton(engine, object, Names::SettingsButton, "Set", MenuName::Settings, MenuName::None, {0.f, 1.f},
        {kIconButton, kIconButton}, {kEdge + kIconButton * 0.5f, -kEdge - kIconButton * 0.5f});
    MenuButton(engine, object, Names::ShopButton, "Shop", MenuName::Shops, MenuName::None, {1.f, 1.f},
        {kIconButton * 1.6f, kIconButton}, {-kEdge - kIconButton * 0.8f, -kEdge - kIconButton * 0.5f});
    MenuButton(engine, object, Names::TutorialButton, "?", MenuName::Tutorial, MenuName::None, {0.f, 1.f},
        {kIconButton, kIconButton}, {kEdge + kIconButton * 0.5f, -2.f * kEdge - kIconButton * 1.5f});
}

void BuildGame(Platform::Engine& engine, Platform::Object& root)
{
    auto& menu = MenuObject<Ornel::UI::GameMenu>(engine, root, false);
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);

    Platform::Object& back = Element(engine, object, "SliderBack", {0.5f, 1.f}, {560.f, 40.f}, {0.f, -70.f});
    Fill(back, {0.f, 0.f, 0.f, 0.4f}, false);
    Platform::Object& fill = engine.CreateObject("SliderFill", &back);
    Stretch(fill);
    auto& fillImage = Fill(fill, kWhite, false);
    fillImage.fillMethod = Platform::FillMethod::Horizontal;
    menu.fillImage = &fillImage;

    auto& count
        = Label(engine, object, "BillsCount", "0", kTitleSize, {0.5f, 1.f}, {600.f, 140.f}, {0.f, -260.f});
    menu.scoreText = &count;

    Platform::Object& burst
        = Element(engine, object, "MotionDetected", {0.5f, 1.f}, {10.f, 10.f}, {0.f, -260.f});
    auto& particles = burst.AddComponent<Platform::ParticleSystem>();
    particles.burst = 1;
    particles.duration = 0.6f;
    menu.motionDetectedParticle = &particles;

    NavButton(engine, object, Names::PauseButton, "II", NavigationButtonAction::Pause, {1.f, 1.f},
        {kIconButton, kIconButton}, {-kEdge - kIconButton * 0.5f, -kEdge - kIconButton * 0.5f}, kSecondary);
}

void BuildWin(
    Platform::Engine& engine, Platform::Object& root, Framewright::UI::ReplayRequests& requests, bool share)
{
    // No dim: the jar filling above the card is the win's payoff. The clear
    // backing still keeps touches off the level.
    auto& menu = MenuObject<Ornel::UI::WinMenu>(engine, root, false);
    Fill(menu.GetObject(), Colour {0.f, 0.f, 0.f, 0.f}, true);
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);
    Platform::Object& card = Card(engine, menu, object, {880.f, 900.f});
    PopIn(Label(engine, card, "Title", "You made it!", kTitleSize * 0.8f, {0.5f, 1.f}, {840.f, 140.f},
        {0.f, -130.f}));
    menu.scoreText = &Label(engine, card, "BillsCount", "+0", kTitleSize * 1.2f, {0.5f, 0.55f},
        {800.f, 180.f}, {0.f, 0.f}, kButton);
    Label(engine, card, "BillsHint", "bills", kSmallSize, {0.5f, 0.55f}, {600.f, 70.f}, {0.f, -120.f});
    auto& next = NavButton(engine, card, Names::NextLevelButton, "Next level",
        NavigationButtonAction::OpenNextLevel, {0.5f, 0.f}, {620.f, kButtonHeight}, {0.f, 140.f});
    next.activateAfter = kNextLevelDelay;
    ReplayButtons(engine, card, requests, share);
}

void BuildLose(
    Platform::Engine& engine, Platform::Object& root, Framewright::UI::ReplayRequests& requests, bool share)
{
    auto& menu = MenuObject<Framewright::UI::Menus::IdleMenu>(engine, root, true);
    menu.menuName = MenuName::Lose;
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);
    Platform::Object& card = Card(engine, menu, object, {880.f, 700.f});
    PopIn(Label(engine, card, "Title", "Caught!", kTitleSize, {0.5f, 1.f}, {840.f, 160.f}, {0.f, -140.f}));
    Label(engine, card, "Hint", "stop when the alarm sounds", kSmallSize, {0.5f, 0.5f}, {840.f, 70.f},
        {0.f, 20.f});
    auto& restart = NavButton(engine, card, Names::RestartButton, "Try again",
        NavigationButtonAction::RestartGame, {0.5f, 0.f}, {620.f, kButtonHeight}, {0.f, 140.f});
    restart.activateAfter = kNextLevelDelay;
    ReplayButtons(engine, card, requests, share);
}

void BuildPause(Platform::Engine& engine, Platform::Object& root)
{
    auto& menu = MenuObject<Framewright::UI::Menus::IdleMenu>(engine, root, true);
    menu.menuName = MenuName::Pause;
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);
    Platform::Object& card = Element(engine, object, "Card", {0.5f, 0.5f}, {880.f, 760.f});
    Fill(card, kPanel, true);
    Label(engine, card, "Title", "Paused", kTitleSize, {0.5f, 1.f}, {840.f, 160.f}, {0.f, -140.f});
    NavButton(engine, card, Names::ContinueButton, "Continue", NavigationButtonAction::ContinuePause,
        {0.5f, 0.f}, {620.f, kButtonHeight}, {0.f, 360.f});
    NavButton(engine, card, Names::PauseRestartButton, "Restart", NavigationButtonAction::RestartGame,
        {0.5f, 0.f}, {620.f, kButtonHeight}, {0.f, 160.f}, kSecondary);
}

void BuildSettings(Platform::Engine& engine, Platform::Object& root)
{
    using Framewright::Core::SettingsValueType;
    auto& menu = MenuObject<Framewright::UI::Menus::IdleMenu>(engine, root, true);
    menu.menuName = MenuName::Settings;
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);
    Platform::Object& card = Card(engine, menu, object, {900.f, 1300.f});
    Label(engine, card, "Title", "Settings", kTitleSize, {0.5f, 1.f}, {840.f, 160.f}, {0.f, -120.f});

    struct Row {
        const char* name;
        const char* text;
        SettingsValueType type;
    };
    const Row rows[] = {
        {Names::SoundSfxSwitch, "Sound effects", SettingsValueType::SoundSfx},
        {Names::SoundAmbientSwitch, "Ambient sound", SettingsValueType::SoundAmbient},
        {Names::HapticSwitch, "Haptics", SettingsValueType::Haptic},
        {Names::BloodSwitch, "Blood", SettingsValueType::Blood},
    };
    float y = -300.f;
    for (const Row& row : rows) {
        Label(engine, card, std::string(row.name) + "Label", row.text, kTextSize, {0.5f, 1.f}, {460.f, 120.f},
            {-170.f, y});
        Switch(engine, card, row.name, row.type, {0.5f, 1.f}, {240.f, 110.f}, {260.f, y});
        y -= 180.f;
    }
    NavButton(engine, card, Names::PrivacyPolicyButton, "Privacy policy",
        NavigationButtonAction::OpenPrivacyPolicy, {0.5f, 0.f}, {620.f, 110.f}, {0.f, 300.f}, kSecondary);
    MenuButton(engine, card, Names::SettingsCloseButton, "Close", MenuName::None, MenuName::Settings,
        {0.5f, 0.f}, {620.f, kButtonHeight}, {0.f, 130.f}, kButton);
}

void BuildShop(Platform::Engine& engine, Platform::Object& root)
{
    using Framewright::Shop::ShopType;
    using Framewright::UpgradeSystem::UpgradeItemType;
    auto& menu = MenuObject<Framewright::UI::Menus::ShopMenu>(engine, root, true);
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);
    Platform::Object& card = Card(engine, menu, object, {980.f, 1600.f});
    Label(engine, card, "Title", "Shop", kTitleSize, {0.5f, 1.f}, {840.f, 160.f}, {0.f, -110.f});
    Display(Label(engine, card, "Coins", "", kTextSize, {1.f, 1.f}, {300.f, 80.f}, {-190.f, -110.f}, kButton),
        Framewright::UI::TextType::Wallet, "", true);

    // One tab per shop; each page's cells select or buy their item on a tap
    // and mark the selected one.
    using Framewright::TabSystem::TabType;
    struct Page {
        const char* tab;
        const char* tabText;
        const char* cellPrefix;
        ShopType shop;
        TabType tabType;
    };
    const Page pages[] = {
        {Names::SkinsTabButton, "Skins", Names::SkinCellPrefix, ShopType::PlayerSkin, TabType::Tab1},
        {Names::WeaponsTabButton, "Weapons", Names::WeaponCellPrefix, ShopType::PlayerWeapon, TabType::Tab2},
    };
    auto& tabs = card.AddComponent<Framewright::TabSystem::TabSystem>();
    for (std::size_t p = 0; p < std::size(pages); ++p) {
        const Page& page = pages[p];
        Platform::Object& content = engine.CreateObject(std::string(page.tabText) + "Page", &card);
        Rect(content, {0.f, 0.f}, {1.f, 1.f}, {-60.f, -720.f}, {0.f, 40.f});
        auto& grid = content.AddComponent<Platform::GridLayoutGroup>();
        grid.cellSize = {260.f, 260.f};
        grid.spacing = {30.f, 40.f};
        grid.constraint = Platform::GridConstraint::FixedColumnCount;
        grid.constraintCount = 3;
        grid.childAlignment = Platform::Alignment::Top;
        auto& container = content.AddComponent<Framewright::TabSystem::TabContainer>();
        auto& shopUi = content.AddComponent<Framewright::Shop::ShopUI>();
        shopUi.shopType = page.shop;
        shopUi.container = &content;
        shopUi.shopItemUI = CellTemplate(page.cellPrefix, grid.cellSize);

        Platform::Object& tabObject = ButtonObject(engine, card, page.tab, page.tabText, {0.5f, 1.f},
            {420.f, 120.f}, {-220.f + 440.f * static_cast<float>(p), -250.f}, kSecondary);
        tabObject.AddComponent<Platform::Button>();
        auto& tabButton = tabObject.AddComponent<Framewright::TabSystem::TabButton>();
        tabButton.tabType = page.tabType;
        tabs.tabs.push_back({page.tabType, &container, &tabButton});
    }

    struct Upgrade {
        const char* name;
        const char* text;
        UpgradeItemType type;
        float x;
    };
    for (const Upgrade& u : {Upgrade {Names::SpeedUpgradeButton, "Speed +", UpgradeItemType::Speed, -220.f},
             Upgrade {Names::HealthUpgradeButton, "Health +", UpgradeItemType::Health, 220.f}}) {
        Platform::Object& button = ButtonObject(
            engine, card, u.name, u.text, {0.5f, 0.f}, {400.f, 140.f}, {u.x, 330.f}, kPanel, kWhite);
        button.GetComponent<Platform::Image>()->color = {0.22f, 0.25f, 0.34f, 1.f};
        auto& upgrade = button.AddComponent<Framewright::UpgradeSystem::UpgradeUI>();
        upgrade.upgradeItemType = u.type;
        upgrade.text = button.Children().front()->GetComponent<Platform::TextLabel>();
    }
    MenuButton(engine, card, Names::ShopCloseButton, "Close", MenuName::None, MenuName::Shops, {0.5f, 0.f},
        {620.f, kButtonHeight}, {0.f, 130.f}, kButton);
}

void BuildTutorial(Platform::Engine& engine, Platform::Object& root)
{
    auto& menu = MenuObject<Framewright::UI::Menus::TutorialMenu>(engine, root, true);
    NameAfter(menu);
    Platform::Object& object = SafeArea(engine, menu);
    Platform::Object& card = Element(engine, object, "Card", {0.5f, 0.5f}, {880.f, 900.f});
    Fill(card, kPanel, true);
    const char* steps[] = {
        "Hold your finger down to run",
        "Lift it when the alarm sounds",
        "Anyone moving when the watcher looks is caught",
    };
    int n = 0;
    for (const char* step : steps) {
        Platform::Object& panel = engine.CreateObject("Panel" + std::to_string(++n), &card);
        Stretch(panel);
        Label(engine, panel, "Text", step, kTextSize, {0.5f, 0.6f}, {800.f, 300.f});
        menu.panels.emplace_back(&panel);
    }
    Platform::Ref<Framewright::UI::Menus::TutorialMenu> tutorial(menu);
    TapButton(
        engine, card, Names::TutorialNextButton, "Next", {0.5f, 0.f}, {620.f, kButtonHeight}, {0.f, 130.f},
        [tutorial] {
            if (auto* t = tutorial.Get()) {
                t->NextPanel();
            }
        },
        kButton);
}

// ---- popups -----------------------------------------------------------------

Framewright::UI::AskPopup& BuildAskPopup(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& object = engine.CreateObject("AskPopup", &parent);
    Stretch(object);
    Fill(object, kDim, true); // the game waits for the answer: nothing else takes a touch
    auto& popup = object.AddComponent<Framewright::UI::AskPopup>();

    // Open until answered; "Close" lingers a moment, then hides the popup.
    // Real time: the answer may leave the game paused.
    auto& animator = object.AddComponent<Platform::Animator>();
    animator.unscaledTime = true;
    animator.states = {
        {"Open", 0.f, "", {}},
        {"Closing", 0.25f, "Open", {{0.2f, "ClosePopup"}}},
    };
    animator.transitions = {{"Open", Framewright::UI::AskPopup::ATriggerClose, "Closing"}};
    animator.defaultState = "Open";
    Platform::Ref<Framewright::UI::AskPopup> self(popup);
    popup.RegisterMessage("ClosePopup", [self] {
        if (auto* p = self.Get()) {
            p->Close();
        }
    });

    Platform::Object& card = Element(engine, object, "Card", {0.5f, 0.5f}, {900.f, 700.f});
    Fill(card, kPanel, true);
    popup.mainText
        = &Label(engine, card, "Question", "", kTextSize, {0.5f, 1.f}, {820.f, 300.f}, {0.f, -200.f});
    auto answer = [self](bool value) {
        return [self, value] {
            if (auto* p = self.Get()) {
                p->Answer(value);
            }
        };
    };
    auto& yes = TapButton(engine, card, Names::AskConfirmButton, "YES", {0.5f, 0.f}, {380.f, kButtonHeight},
        {-210.f, 140.f}, answer(true), kButton);
    popup.conformText = yes.GetObject().Children().front()->GetComponent<Platform::TextLabel>();
    auto& no = TapButton(engine, card, Names::AskDenyButton, "NO", {0.5f, 0.f}, {380.f, kButtonHeight},
        {210.f, 140.f}, answer(false), kSecondary);
    popup.denyText = no.GetObject().Children().front()->GetComponent<Platform::TextLabel>();
    object.SetActive(false);
    return popup;
}

Framewright::UI::AlertPopup& BuildAlertPopup(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& object = engine.CreateObject("AlertPopup", &parent);
    Stretch(object);
    auto& popup = object.AddComponent<Framewright::UI::AlertPopup>();
    popup.duration = 2.f;
    // A note over the screen: the player's touches go on underneath.
    Platform::Object& panel = Element(engine, object, "AlertPanel", {0.5f, 0.62f}, {900.f, 220.f});
    Fill(panel, {0.85f, 0.2f, 0.2f, 0.95f}, false);
    popup.mainText = &Label(engine, panel, "Message", "", kTextSize, {0.5f, 0.5f}, {860.f, 180.f});
    popup.mainAlertPanel = &panel;
    panel.SetActive(false);
    object.SetActive(false);
    return popup;
}

} // namespace

void BuildMenuScene(Platform::Engine& engine, const ContentOptions& options)
{
    Platform::Object& root = engine.CreateObject("Menus");
    auto& canvas = root.AddComponent<Platform::Canvas>();
    canvas.referenceResolution = {1080.f, 1920.f};
    canvas.matchWidthOrHeight = 0.f; // portrait: the width decides, taller phones show more height
    canvas.sortOrder = 10; // over the level's own layer
    Stretch(root);

    // Screens first: the managers register every menu beneath them when they wake.
    BuildStart(engine, root);
    BuildGame(engine, root);
    auto& requests = root.AddComponent<Framewright::UI::ReplayRequests>();
    BuildWin(engine, root, requests, options.shareButton);
    BuildLose(engine, root, requests, options.shareButton);
    BuildPause(engine, root);
    BuildSettings(engine, root);
    BuildShop(engine, root);
    BuildTutorial(engine, root);

    Platform::Object& popups = engine.CreateObject("Popups");
    auto& popupCanvas = popups.AddComponent<Platform::Canvas>();
    popupCanvas.referenceResolution = canvas.referenceResolution;
    popupCanvas.matchWidthOrHeight = canvas.matchWidthOrHeight;
    popupCanvas.sortOrder = 50; // over every screen, under the scene transition
    Stretch(popups);

    auto& menus = root.AddComponent<Framewright::UI::MenuManager>();
    menus.startMenu = MenuName::Start;
    auto& ui = root.AddComponent<Framewright::UI::UIManager>();
    ui.askPopup = &BuildAskPopup(engine, popups);
    ui.alertPopup = &BuildAlertPopup(engine, popups);
}

} // namespace Ornel::Content
