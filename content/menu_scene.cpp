// The menu scene, loaded beside every level by the level's game-manager
// copy: every screen of the game under one menu manager and UI manager, and
// the two popups on a canvas of their own above them.
//
// Layout: the canvas's shorter side is 1080 UI units on every screen
// (content/ui_style.h), so a portrait phone shows 1080 across and 1440 to
// 2400 up, a landscape one 1080 up. Everything is anchored to the edge it
// belongs to (corner buttons, a card's buttons) or to the middle; cards keep
// inside the safe area whatever the screen (ShrinkToFit), and the two
// tallest take another arrangement when the screen is wide.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/menu_scene.h"
#include "content/scenes.h"
#include "content/shop_pictures.h"
#include "content/ui_style.h"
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
#include "screens/drag_hint.h"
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
using Style::ButtonKind;
namespace Names = MenuNames;

constexpr float kOpenSeconds = 0.3f; // a screen's pop-in
constexpr float kNextLevelDelay = 0.5f; // seconds before the next-level button reacts
constexpr Vec2 kWideButton {620.f, Style::kButtonHeight};

// ---- small builders ---------------------------------------------------------

NavigationButton& NavButton(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& word, const char* icon, ButtonKind kind, NavigationButtonAction action, Vec2 anchor,
    Vec2 size, Vec2 position)
{
    Platform::Object& object = Style::Button(engine, parent, name, word, icon, kind, anchor, size, position);
    auto& button = object.AddComponent<NavigationButton>();
    button.action = action;
    return button;
}

// A button that opens one screen and closes another.
NavigationButton& MenuButton(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& word, const char* icon, ButtonKind kind, MenuName open, MenuName close, Vec2 anchor,
    Vec2 size, Vec2 position)
{
    NavigationButton& button = NavButton(
        engine, parent, name, word, icon, kind, NavigationButtonAction::Custom, anchor, size, position);
    button.openMenuName = open;
    button.closeMenuName = close;
    return button;
}

Framewright::UI::SimpleButton& TapButton(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& word, const char* icon, ButtonKind kind, Vec2 anchor, Vec2 size, Vec2 position,
    std::function<void()> onTap)
{
    Platform::Object& object = Style::Button(engine, parent, name, word, icon, kind, anchor, size, position);
    auto& button = object.AddComponent<Framewright::UI::SimpleButton>();
    button.onClick.isActive = true;
    button.onClick.action.push_back(std::move(onTap));
    return button;
}

// The close button in a card's top-right corner.
NavigationButton& CloseButton(
    Platform::Engine& engine, Platform::Object& card, const char* name, MenuName menu)
{
    return MenuButton(engine, card, name, "", "close", ButtonKind::Quiet, MenuName::None, menu, {1.f, 1.f},
        {Style::kSmallRound, Style::kSmallRound},
        {-30.f - Style::kSmallRound * 0.5f, -30.f - Style::kSmallRound * 0.5f});
}

// A sliding on/off switch bound to one setting: a pill track in the "off"
// colour, the "on" colour over it, and a white knob.
Framewright::UI::AnimatedSwitcher& Switch(Platform::Engine& engine, Platform::Object& parent,
    const char* name, Framewright::Core::SettingsValueType type, Vec2 anchor, Vec2 size, Vec2 position)
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    Style::Place(object, anchor, size, position);
    Style::Fill(object, Colour::Clear(), 0.f, 0.f, true); // the whole switch takes the tap
    const float radius = size.y * 0.5f;
    Platform::Object& offObject = engine.CreateObject("Off", &object);
    Style::Stretch(offObject);
    auto& off = Style::Fill(offObject, Style::kTrack, radius);
    Platform::Object& onObject = engine.CreateObject("On", &object);
    Style::Stretch(onObject);
    auto& on = Style::Fill(onObject, Style::kGood, radius);
    const float knobSize = size.y - 16.f;
    Platform::Object& knob = Style::Panel(engine, object, "Knob", {0.5f, 0.5f}, {knobSize, knobSize},
        {0.f, 0.f}, Style::kWhite, knobSize * 0.5f, 8.f);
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

// The coins in a pill: the coin, then the count.
void CoinsPill(Platform::Engine& engine, Platform::Object& parent, Vec2 anchor, Vec2 position, Colour backing,
    Colour ink)
{
    Platform::Object& pill
        = Style::Panel(engine, parent, "CoinsPill", anchor, {280.f, 100.f}, position, backing, 50.f);
    Style::Icon(engine, pill, "Coin", "monetization_on", {0.f, 0.5f}, 76.f, {60.f, 0.f}, Style::kGold);
    auto& count = Style::Text(engine, pill, "Coins", "", Style::kButtonSize, {0.f, 0.5f}, {170.f, 100.f},
        {195.f, 0.f}, ink, Platform::FontFace::Title);
    Display(count, Framewright::UI::TextType::Wallet, "", true);
}

// A title that grows into place each time its screen shows, just after the card.
void PopIn(Platform::Object& object)
{
    auto& item = object.AddComponent<Framewright::UI::AnimationItemNew>();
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
    Style::Stretch(object);
    if (dim) {
        Style::Fill(object, Style::kDim, 0.f, 0.f, true);
    }
    auto& menu = object.AddComponent<MenuT>();
    return menu;
}

// What a screen shows, kept clear of a notch and rounded corners; the dim
// behind it still covers the whole screen.
Platform::Object& SafeArea(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& safe = engine.CreateObject("SafeArea", &parent);
    Style::Stretch(safe);
    safe.AddComponent<Platform::SafeAreaFitter>();
    return safe;
}

// Names the menu's object after it, as the editor would.
void NameAfter(Framewright::UI::Menu& menu)
{
    menu.GetObject().SetName(menu.MenuNameString());
}

// A card that always fits inside the safe area, whatever the screen.
Platform::Object& CardObject(Platform::Engine& engine, Platform::Object& area, Vec2 anchor, Vec2 size)
{
    Platform::Object& card = Style::Panel(
        engine, area, "Card", anchor, size, {0.f, 0.f}, Style::kCard, Style::kCardRadius, Style::kCardShadow);
    card.GetComponent<Platform::Image>()->raycastTarget = true;
    card.AddComponent<Platform::ShrinkToFit>().margin = Style::kEdge;
    card.AddComponent<Platform::AlphaGroup>();
    return card;
}

// Another place and size for an element while the screen is wide.
Platform::LandscapeLayout& Landscape(Platform::Object& object, Vec2 anchor, Vec2 size, Vec2 position)
{
    auto& wide = object.AddComponent<Platform::LandscapeLayout>();
    wide.CopyFrom(*object.GetComponent<Platform::RectTransform>());
    wide.anchorMin = wide.anchorMax = anchor;
    wide.sizeDelta = size;
    wide.anchoredPosition = position;
    return wide;
}

// A card that pops in when its menu opens.
Platform::Object& Card(
    Platform::Engine& engine, Framewright::UI::Menu& menu, Platform::Object& area, Vec2 anchor, Vec2 size)
{
    Platform::Object& card = CardObject(engine, area, anchor, size);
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

// A shop cell: the item's picture and a ring round the selected one,
// nothing else. Cells are named prefix + their place, from 1, in the order
// the shop screen makes them.
Platform::TemplateOf<Framewright::Shop::ShopItemUI> CellTemplate(const char* prefix, Vec2 size)
{
    auto made = std::make_shared<int>(0);
    const std::string name = prefix;
    return {name, [made, name, size](Platform::Object& root) {
                Platform::Engine& engine = root.GetEngine();
                root.SetName(name + std::to_string(++*made));
                Style::Place(root, {0.5f, 1.f}, size);
                Style::Fill(root, Colour::Clear(), 0.f, 0.f, true); // the whole cell takes the tap
                Platform::Object& mark = engine.CreateObject("Selected", &root);
                Style::Stretch(mark);
                Style::Fill(mark, Style::kSecondary, Style::kWellRadius + 10.f);
                Platform::Object& face = engine.CreateObject("Face", &root);
                Style::Stretch(face).sizeDelta = {-20.f, -20.f};
                Style::Fill(face, Style::kWell, Style::kWellRadius);
                Platform::Object& pictureObject = engine.CreateObject("Picture", &face);
                Style::Stretch(pictureObject).sizeDelta = {-8.f, -8.f};
                auto& picture = Style::Fill(pictureObject, Style::kWhite);
                auto& cell = root.AddComponent<Framewright::Shop::ShopItemUI>();
                cell.image = &picture;
                cell.selectIndicator = &mark;
            }};
}

// The bottom row of the win and lose cards: the main button, with round
// buttons beside it to Watch the level again and to Share it where the
// front end can. Their taps go to the screens' requests.
constexpr float kRowGap = 24.f;
constexpr Vec2 kRowButton {500.f, Style::kButtonHeight};

// Where the main button sits in the row, from the card's bottom middle.
Vec2 MainOfRow(bool share)
{
    const float watch = Style::kRoundButton + kRowGap;
    return {share ? 0.f : watch * 0.5f, 125.f};
}

void ReplayButtons(
    Platform::Engine& engine, Platform::Object& card, Framewright::UI::ReplayRequests& requests, bool share)
{
    Platform::Ref<Framewright::UI::ReplayRequests> asked(requests);
    const Vec2 main = MainOfRow(share);
    const float beside = kRowButton.x * 0.5f + kRowGap + Style::kRoundButton * 0.5f;
    const Vec2 round {Style::kRoundButton, Style::kRoundButton};
    TapButton(engine, card, Names::WatchButton, "", "visibility", ButtonKind::Quiet, {0.5f, 0.f}, round,
        {main.x - beside, main.y}, [asked] {
            if (auto* r = asked.Get()) {
                r->Watch();
            }
        });
    if (share) {
        TapButton(engine, card, Names::ShareButton, "", "share", ButtonKind::Quiet, {0.5f, 0.f}, round,
            {main.x + beside, main.y}, [asked] {
                if (auto* r = asked.Get()) {
                    r->Share();
                }
            });
    }
}

// ---- the screens ----------------------------------------------------------------

void BuildStart(Platform::Engine& engine, Platform::Object& root)
{
    using Style::kEdge;
    using Style::kRoundButton;
    auto& menu = MenuObject<Framewright::UI::Menus::StartMenu>(engine, root, false);
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());

    // The name and where the player is, high over the track, in the room
    // left between the corner buttons and the hint.
    Platform::Object& titleArea = engine.CreateObject("TitleArea", &area);
    auto& titleRect = Style::Stretch(titleArea);
    titleRect.anchorMin = {0.f, 0.3f};
    titleRect.pivot = {0.5f, 0.f};
    // Below the corner columns: a button and the coins on the right, two buttons on the left.
    titleRect.sizeDelta = {0.f, -(kEdge + kRoundButton + 30.f + 100.f + 20.f)};
    // Wide, the crowd fills the middle: the name stands to its left.
    auto& titleWide = titleArea.AddComponent<Platform::LandscapeLayout>();
    titleWide.CopyFrom(titleRect);
    titleWide.anchorMin = {0.f, 0.25f};
    titleWide.anchorMax = {0.36f, 1.f};
    titleWide.sizeDelta = {0.f, -(kEdge + 2.f * kRoundButton + 30.f + 30.f)};
    Platform::Object& title = engine.CreateObject("TitleBlock", &titleArea);
    Style::Place(title, {0.5f, 0.62f}, {1000.f, 520.f});
    title.AddComponent<Platform::ShrinkToFit>();
    Style::SceneText(
        engine, title, "Title", "Ornel", Style::kHeroSize, {0.5f, 1.f}, {1000.f, 260.f}, {0.f, -130.f});
    using Framewright::UI::TextType;
    Platform::Object& levelPill = Style::Panel(
        engine, title, "LevelPill", {0.5f, 1.f}, {440.f, 100.f}, {0.f, -320.f}, Style::kScrim, 50.f);
    // The level counts on past the last scene: the levels won so far, plus one.
    Display(Style::Text(engine, levelPill, "LevelName", "", Style::kButtonSize, {0.5f, 0.5f}, {420.f, 100.f},
                {0.f, 0.f}, Style::kWhite, Platform::FontFace::Title),
        TextType::CurrentContinuesLevelName);
    Display(Style::SceneText(engine, title, "BestScore", "", Style::kCaptionSize, {0.5f, 1.f}, {600.f, 70.f},
                {0.f, -420.f}, Platform::FontFace::Body),
        TextType::BestScore, "Best ");

    // Corner buttons.
    const Vec2 round {kRoundButton, kRoundButton};
    const float inset = kEdge + kRoundButton * 0.5f;
    MenuButton(engine, area, Names::SettingsButton, "", "settings", ButtonKind::Round, MenuName::Settings,
        MenuName::None, {0.f, 1.f}, round, {inset, -inset});
    MenuButton(engine, area, Names::TutorialButton, "", "question_mark", ButtonKind::Round,
        MenuName::Tutorial, MenuName::None, {0.f, 1.f}, round, {inset, -inset - kRoundButton - 30.f});
    MenuButton(engine, area, Names::ShopButton, "", "shopping_cart", ButtonKind::Round, MenuName::Shops,
        MenuName::None, {1.f, 1.f}, round, {-inset, -inset});
    CoinsPill(engine, area, {1.f, 1.f}, {-kEdge - 140.f, -inset - kRoundButton * 0.5f - 30.f - 50.f},
        Style::kScrim, Style::kWhite);

    // What to do, low on the screen on a backing the crowd cannot hide.
    Platform::Object& hint
        = Style::Panel(engine, area, "Hint", {0.5f, 0.17f}, {640.f, 120.f}, {0.f, 0.f}, Style::kScrim, 60.f);
    Platform::Image& hand
        = Style::Icon(engine, hint, "Hand", "swipe", {0.f, 0.5f}, 84.f, {80.f, 0.f}, Style::kWhite);
    hand.GetObject().AddComponent<Ornel::UI::DragHint>().distance = 14.f;
    Style::Text(engine, hint, "Text", "drag to start", Style::kButtonSize, {0.f, 0.5f}, {460.f, 120.f},
        {370.f, 0.f}, Style::kWhite, Platform::FontFace::Title);
    Platform::Object& notice = Style::Panel(
        engine, area, "StorageNotice", {0.5f, 0.f}, {960.f, 90.f}, {0.f, kEdge + 45.f}, Style::kDanger, 45.f);
    Style::Text(engine, notice, "Text", "Progress is not being saved on this device",
        Style::kCaptionSize * 0.9f, {0.5f, 0.5f}, {920.f, 90.f}, {0.f, 0.f}, Style::kWhite);
    notice.SetActive(false);
    area.AddComponent<Framewright::UI::StorageNotice>().notice = &notice;
}

void BuildGame(Platform::Engine& engine, Platform::Object& root)
{
    using Style::kEdge;
    using Style::kRoundButton;
    auto& menu = MenuObject<Ornel::UI::GameMenu>(engine, root, false);
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());

    // The watcher's clock, and the bills counted so far under it.
    Platform::Object& back = Style::Panel(
        engine, area, "SliderBack", {0.5f, 1.f}, {560.f, 44.f}, {0.f, -kEdge - 110.f}, Style::kScrim, 22.f);
    Platform::Object& fill = engine.CreateObject("SliderFill", &back);
    Style::Stretch(fill).sizeDelta = {-12.f, -12.f};
    auto& fillImage = Style::Fill(fill, Style::kWhite, 16.f);
    fillImage.fillMethod = Platform::FillMethod::Horizontal;
    menu.fillImage = &fillImage;

    auto& count = Style::SceneText(engine, area, "BillsCount", "0", Style::kNumberSize * 0.85f, {0.5f, 1.f},
        {600.f, 150.f}, {0.f, -kEdge - 230.f});
    menu.scoreText = &count;

    Platform::Object& burst = engine.CreateObject("MotionDetected", &area);
    Style::Place(burst, {0.5f, 1.f}, {10.f, 10.f}, {0.f, -kEdge - 230.f});
    auto& particles = burst.AddComponent<Platform::ParticleSystem>();
    particles.burst = 1;
    particles.duration = 0.6f;
    menu.motionDetectedParticle = &particles;

    const float inset = kEdge + kRoundButton * 0.5f;
    NavButton(engine, area, Names::PauseButton, "", "pause", ButtonKind::Round, NavigationButtonAction::Pause,
        {1.f, 1.f}, {kRoundButton, kRoundButton}, {-inset, -inset});
}

void BuildWin(
    Platform::Engine& engine, Platform::Object& root, Framewright::UI::ReplayRequests& requests, bool share)
{
    // No dim: the jar filling above the card is the win's payoff. The clear
    // backing still keeps touches off the level.
    auto& menu = MenuObject<Ornel::UI::WinMenu>(engine, root, false);
    Style::Fill(menu.GetObject(), Colour::Clear(), 0.f, 0.f, true);
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());
    // Low in portrait and to the side in landscape, so the jar shows filling above or beside it.
    Platform::Object& card = Card(engine, menu, area, {0.5f, 0.3f}, {880.f, 800.f});
    Landscape(card, {0.74f, 0.5f}, {880.f, 800.f}, {0.f, 0.f});
    Platform::Image& trophy = Style::Icon(
        engine, card, "Trophy", "emoji_events", {0.5f, 1.f}, 150.f, {0.f, -125.f}, Style::kGold);
    PopIn(trophy.GetObject());
    PopIn(Style::Text(engine, card, "Title", "You made it!", Style::kTitleSize * 0.9f, {0.5f, 1.f},
        {840.f, 120.f}, {0.f, -270.f}, Style::kInk, Platform::FontFace::Title)
              .GetObject());
    menu.scoreText = &Style::Text(engine, card, "BillsCount", "+0", Style::kNumberSize, {0.5f, 1.f},
        {800.f, 170.f}, {0.f, -415.f}, Style::kSecondary, Platform::FontFace::Title);
    Style::Text(engine, card, "BillsHint", "bills in the jar", Style::kCaptionSize, {0.5f, 1.f},
        {700.f, 60.f}, {0.f, -520.f}, Style::kInkSoft);
    auto& next
        = NavButton(engine, card, Names::NextLevelButton, "Next level", "arrow_forward", ButtonKind::Primary,
            NavigationButtonAction::OpenNextLevel, {0.5f, 0.f}, kRowButton, MainOfRow(share));
    next.activateAfter = kNextLevelDelay;
    ReplayButtons(engine, card, requests, share);
}

void BuildLose(
    Platform::Engine& engine, Platform::Object& root, Framewright::UI::ReplayRequests& requests, bool share)
{
    auto& menu = MenuObject<Framewright::UI::Menus::IdleMenu>(engine, root, true);
    menu.menuName = MenuName::Lose;
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());
    Platform::Object& card = Card(engine, menu, area, {0.5f, 0.5f}, {880.f, 760.f});
    Platform::Object& badge = Style::Panel(
        engine, card, "Badge", {0.5f, 1.f}, {170.f, 170.f}, {0.f, -135.f}, Style::kDanger, 85.f);
    Style::Icon(engine, badge, "Icon", "visibility", {0.5f, 0.5f}, 110.f, {0.f, 0.f}, Style::kWhite);
    PopIn(badge);
    PopIn(Style::Text(engine, card, "Title", "Caught!", Style::kTitleSize, {0.5f, 1.f}, {840.f, 130.f},
        {0.f, -310.f}, Style::kDanger, Platform::FontFace::Title)
              .GetObject());
    Style::Text(engine, card, "Hint", "stop when the alarm sounds", Style::kBodySize, {0.5f, 1.f},
        {800.f, 80.f}, {0.f, -420.f}, Style::kInkSoft);
    auto& restart = NavButton(engine, card, Names::RestartButton, "Try again", "replay", ButtonKind::Primary,
        NavigationButtonAction::RestartGame, {0.5f, 0.f}, kRowButton, MainOfRow(share));
    restart.activateAfter = kNextLevelDelay;
    ReplayButtons(engine, card, requests, share);
}

void BuildPause(Platform::Engine& engine, Platform::Object& root)
{
    auto& menu = MenuObject<Framewright::UI::Menus::IdleMenu>(engine, root, true);
    menu.menuName = MenuName::Pause;
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());
    // No opening animation: the game's time stands still while paused.
    Platform::Object& card = CardObject(engine, area, {0.5f, 0.5f}, {880.f, 720.f});
    Style::Icon(engine, card, "Icon", "pause", {0.5f, 1.f}, 120.f, {0.f, -110.f}, Style::kSecondary);
    Style::Text(engine, card, "Title", "Paused", Style::kTitleSize, {0.5f, 1.f}, {840.f, 130.f},
        {0.f, -245.f}, Style::kInk, Platform::FontFace::Title);
    NavButton(engine, card, Names::ContinueButton, "Continue", "play_arrow", ButtonKind::Primary,
        NavigationButtonAction::ContinuePause, {0.5f, 0.f}, kWideButton, {0.f, 300.f});
    NavButton(engine, card, Names::PauseRestartButton, "Restart", "replay", ButtonKind::Secondary,
        NavigationButtonAction::RestartGame, {0.5f, 0.f}, kWideButton, {0.f, 120.f});
}

void BuildSettings(Platform::Engine& engine, Platform::Object& root)
{
    using Framewright::Core::SettingsValueType;
    auto& menu = MenuObject<Framewright::UI::Menus::IdleMenu>(engine, root, true);
    menu.menuName = MenuName::Settings;
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());
    Platform::Object& card = Card(engine, menu, area, {0.5f, 0.5f}, {900.f, 1180.f});
    Landscape(card, {0.5f, 0.5f}, {1720.f, 820.f}, {0.f, 0.f});
    Style::Text(engine, card, "Title", "Settings", Style::kTitleSize, {0.5f, 1.f}, {600.f, 130.f},
        {0.f, -110.f}, Style::kInk, Platform::FontFace::Title);
    CloseButton(engine, card, Names::SettingsCloseButton, MenuName::Settings);

    // One row a setting: its icon, its name and its switch; two columns when wide.
    constexpr Vec2 kRow {780.f, 140.f};
    Platform::Object& rows = engine.CreateObject("Rows", &card);
    auto& rowsRect = Style::Place(rows, {0.5f, 1.f}, {kRow.x, 4.f * kRow.y + 3.f * 24.f}, {0.f, -220.f});
    rowsRect.pivot = {0.5f, 1.f};
    auto& wide = Landscape(rows, {0.5f, 1.f}, {2.f * kRow.x + 40.f, 2.f * kRow.y + 24.f}, {0.f, -210.f});
    wide.pivot = {0.5f, 1.f};
    auto& grid = rows.AddComponent<Platform::GridLayoutGroup>();
    grid.cellSize = kRow;
    grid.spacing = {40.f, 24.f};
    grid.childAlignment = Platform::Alignment::Top;
    struct Row {
        const char* name;
        const char* text;
        const char* icon;
        SettingsValueType type;
    };
    const Row table[] = {
        {Names::SoundSfxSwitch, "Sound effects", "volume_up", SettingsValueType::SoundSfx},
        {Names::SoundAmbientSwitch, "Ambient sound", "music_note", SettingsValueType::SoundAmbient},
        {Names::HapticSwitch, "Haptics", "vibration", SettingsValueType::Haptic},
        {Names::BloodSwitch, "Blood", "water_drop", SettingsValueType::Blood},
    };
    for (const Row& row : table) {
        Platform::Object& object = engine.CreateObject(std::string(row.name) + "Row", &rows);
        Style::Place(object, {0.5f, 0.5f}, kRow);
        Style::Fill(object, Style::kWell, Style::kWellRadius);
        Style::Icon(engine, object, "Icon", row.icon, {0.f, 0.5f}, 72.f, {75.f, 0.f}, Style::kSecondary);
        Style::Text(
            engine, object, "Label", row.text, Style::kBodySize, {0.f, 0.5f}, {400.f, 100.f}, {335.f, 0.f})
            .alignment
            = Platform::Alignment::Left;
        Switch(engine, object, row.name, row.type, {1.f, 0.5f}, {190.f, 96.f}, {-125.f, 0.f});
    }
    NavButton(engine, card, Names::PrivacyPolicyButton, "Privacy policy", "privacy_tip",
        ButtonKind::Secondary, NavigationButtonAction::OpenPrivacyPolicy, {0.5f, 0.f}, {620.f, 130.f},
        {0.f, 115.f});
}

void BuildShop(Platform::Engine& engine, Platform::Object& root)
{
    using Framewright::Shop::ShopType;
    using Framewright::UpgradeSystem::UpgradeItemType;
    auto& menu = MenuObject<Framewright::UI::Menus::ShopMenu>(engine, root, true);
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());
    // Portrait: the tabs, the pictures and the upgrades one under the other;
    // wide: the pictures on the left, the upgrades on the right.
    Platform::Object& card = Card(engine, menu, area, {0.5f, 0.5f}, {980.f, 1200.f});
    Landscape(card, {0.5f, 0.5f}, {1880.f, 900.f}, {0.f, 0.f});
    card.AddComponent<ShopPictures>();
    Style::Text(engine, card, "Title", "Shop", Style::kTitleSize, {0.5f, 1.f}, {400.f, 130.f}, {0.f, -105.f},
        Style::kInk, Platform::FontFace::Title);
    CoinsPill(engine, card, {0.f, 1.f}, {50.f + 140.f, -105.f}, Style::kWell, Style::kInk);
    CloseButton(engine, card, Names::ShopCloseButton, MenuName::Shops);

    // Two tabs in a well; the open one is a white pill, the other just its word.
    Platform::Object& tabBar = Style::Panel(
        engine, card, "TabBar", {0.5f, 1.f}, {860.f, 120.f}, {0.f, -250.f}, Style::kWell, 60.f);
    Landscape(tabBar, {0.f, 1.f}, {860.f, 120.f}, {60.f + 430.f, -250.f});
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
    constexpr Vec2 kCell {250.f, 250.f};
    auto& tabs = card.AddComponent<Framewright::TabSystem::TabSystem>();
    for (std::size_t p = 0; p < std::size(pages); ++p) {
        const Page& page = pages[p];
        Platform::Object& content = engine.CreateObject(std::string(page.tabText) + "Page", &card);
        auto& rect = Style::Place(
            content, {0.5f, 1.f}, {3.f * kCell.x + 2.f * 30.f, 2.f * kCell.y + 30.f}, {0.f, -340.f});
        rect.pivot = {0.5f, 1.f};
        auto& wide = Landscape(
            content, {0.f, 1.f}, {4.f * kCell.x + 3.f * 30.f, 2.f * kCell.y + 30.f}, {60.f, -340.f});
        wide.pivot = {0.f, 1.f};
        auto& grid = content.AddComponent<Platform::GridLayoutGroup>();
        grid.cellSize = kCell;
        grid.spacing = {30.f, 30.f};
        grid.childAlignment = Platform::Alignment::TopLeft;
        auto& container = content.AddComponent<Framewright::TabSystem::TabContainer>();
        auto& shopUi = content.AddComponent<Framewright::Shop::ShopUI>();
        shopUi.shopType = page.shop;
        shopUi.container = &content;
        shopUi.shopItemUI = CellTemplate(page.cellPrefix, grid.cellSize);

        Platform::Object& tabObject = Style::Button(engine, tabBar, page.tab, page.tabText, nullptr,
            ButtonKind::Round, {0.5f, 0.5f}, {416.f, 100.f}, {-211.f + 422.f * static_cast<float>(p), 0.f});
        // Pressable: just the word on the well; open (not pressable): the white pill.
        auto* button = tabObject.GetComponent<Platform::Button>();
        button->normalTint = Colour::Clear();
        button->disabledTint = Colour::White();
        tabObject.GetComponent<Platform::Image>()->shadow = 10.f;
        auto& tabButton = tabObject.AddComponent<Framewright::TabSystem::TabButton>();
        tabButton.tabType = page.tabType;
        tabs.tabs.push_back({page.tabType, &container, &tabButton});
    }

    struct Upgrade {
        const char* name;
        const char* text;
        const char* icon;
        UpgradeItemType type;
        Vec2 position; // portrait, from the card's bottom middle
        Vec2 wide; // landscape, from its right middle
    };
    for (const Upgrade& u : {Upgrade {Names::SpeedUpgradeButton, "Speed +", "speed", UpgradeItemType::Speed,
                                 {-222.f, 125.f}, {-360.f, 110.f}},
             Upgrade {Names::HealthUpgradeButton, "Health +", "favorite", UpgradeItemType::Health,
                 {222.f, 125.f}, {-360.f, -110.f}}}) {
        Platform::Object& button = Style::Button(engine, card, u.name, u.text, u.icon, ButtonKind::Secondary,
            {0.5f, 0.f}, {424.f, 140.f}, u.position);
        button.GetComponent<Platform::Image>()->color = Style::kInk; // white, or red when short, reads on it
        Landscape(button, {1.f, 0.5f}, {560.f, 150.f}, u.wide);
        auto& upgrade = button.AddComponent<Framewright::UpgradeSystem::UpgradeUI>();
        upgrade.upgradeItemType = u.type;
        upgrade.text = Style::ButtonLabel(button);
    }
}

void BuildTutorial(Platform::Engine& engine, Platform::Object& root)
{
    auto& menu = MenuObject<Framewright::UI::Menus::TutorialMenu>(engine, root, true);
    NameAfter(menu);
    Platform::Object& area = SafeArea(engine, menu.GetObject());
    Platform::Object& card = CardObject(engine, area, {0.5f, 0.5f}, {880.f, 960.f});
    struct Step {
        const char* text;
        const char* icon;
        bool drag; // the hand moves as a finger steering would
    };
    const Step steps[] = {
        {"Hold your finger down to run, slide it to steer", "touch_app", true},
        {"Lift it when the alarm sounds", "pan_tool", false},
        {"Anyone moving when the watcher looks is caught", "visibility", false},
    };
    const int count = static_cast<int>(std::size(steps));
    for (int n = 0; n < count; ++n) {
        Platform::Object& panel = engine.CreateObject("Panel" + std::to_string(n + 1), &card);
        Style::Stretch(panel);
        Platform::Object& disc = Style::Panel(
            engine, panel, "Disc", {0.5f, 1.f}, {300.f, 300.f}, {0.f, -230.f}, Style::kWell, 150.f);
        Platform::Image& icon = Style::Icon(
            engine, disc, "Icon", steps[n].icon, {0.5f, 0.5f}, 190.f, {0.f, 0.f}, Style::kSecondary);
        if (steps[n].drag) {
            icon.GetObject().AddComponent<Ornel::UI::DragHint>().distance = 50.f;
        }
        Style::Text(engine, panel, "Text", steps[n].text, Style::kBodySize * 1.1f, {0.5f, 1.f},
            {760.f, 200.f}, {0.f, -520.f});
        // Where the player is among the steps.
        for (int d = 0; d < count; ++d) {
            const float x = (static_cast<float>(d) - static_cast<float>(count - 1) * 0.5f) * 44.f;
            Style::Panel(engine, panel, "Dot" + std::to_string(d + 1), {0.5f, 0.f}, {24.f, 24.f}, {x, 250.f},
                d == n ? Style::kSecondary : Style::kTrack, 12.f);
        }
        menu.panels.emplace_back(&panel);
    }
    Platform::Ref<Framewright::UI::Menus::TutorialMenu> tutorial(menu);
    TapButton(engine, card, Names::TutorialNextButton, "Next", "arrow_forward", ButtonKind::Primary,
        {0.5f, 0.f}, kWideButton, {0.f, 125.f}, [tutorial] {
            if (auto* t = tutorial.Get()) {
                t->NextPanel();
            }
        });
}

// ---- popups -----------------------------------------------------------------

Framewright::UI::AskPopup& BuildAskPopup(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& object = engine.CreateObject("AskPopup", &parent);
    Style::Stretch(object);
    Style::Fill(
        object, Style::kDim, 0.f, 0.f, true); // the game waits for the answer: nothing else takes a touch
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

    Platform::Object& area = SafeArea(engine, object);
    Platform::Object& card = CardObject(engine, area, {0.5f, 0.5f}, {900.f, 660.f});
    Style::Icon(engine, card, "Icon", "monetization_on", {0.5f, 1.f}, 120.f, {0.f, -105.f}, Style::kGold);
    popup.mainText = &Style::Text(
        engine, card, "Question", "", Style::kBodySize * 1.1f, {0.5f, 1.f}, {800.f, 240.f}, {0.f, -310.f});
    auto answer = [self](bool value) {
        return [self, value] {
            if (auto* p = self.Get()) {
                p->Answer(value);
            }
        };
    };
    auto& yes = TapButton(engine, card, Names::AskConfirmButton, "YES", "check", ButtonKind::Primary,
        {0.5f, 0.f}, {380.f, Style::kButtonHeight}, {-205.f, 125.f}, answer(true));
    popup.conformText = Style::ButtonLabel(yes.GetObject());
    auto& no = TapButton(engine, card, Names::AskDenyButton, "NO", "close", ButtonKind::Quiet, {0.5f, 0.f},
        {380.f, Style::kButtonHeight}, {205.f, 125.f}, answer(false));
    popup.denyText = Style::ButtonLabel(no.GetObject());
    object.SetActive(false);
    return popup;
}

Framewright::UI::AlertPopup& BuildAlertPopup(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& object = engine.CreateObject("AlertPopup", &parent);
    Style::Stretch(object);
    auto& popup = object.AddComponent<Framewright::UI::AlertPopup>();
    popup.duration = 2.f;
    // A note over the screen: the player's touches go on underneath.
    Platform::Object& area = SafeArea(engine, object);
    Platform::Object& panel = Style::Panel(engine, area, "AlertPanel", {0.5f, 0.83f}, {900.f, 180.f},
        {0.f, 0.f}, Style::kDanger, 90.f, Style::kCardShadow);
    panel.AddComponent<Platform::ShrinkToFit>().margin = Style::kEdge;
    Style::Icon(
        engine, panel, "Icon", "notifications_active", {0.f, 0.5f}, 90.f, {100.f, 0.f}, Style::kWhite);
    popup.mainText = &Style::Text(engine, panel, "Message", "", Style::kBodySize, {0.5f, 0.5f},
        {640.f, 160.f}, {50.f, 0.f}, Style::kWhite);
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
    canvas.screenMatchMode = Platform::ScreenMatchMode::ShorterSide; // thumb-sized either way up
    canvas.sortOrder = 10; // over the level's own layer
    Style::Stretch(root);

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
    popupCanvas.screenMatchMode = canvas.screenMatchMode;
    popupCanvas.sortOrder = 50; // over every screen, under the scene transition
    Style::Stretch(popups);

    auto& menus = root.AddComponent<Framewright::UI::MenuManager>();
    menus.startMenu = MenuName::Start;
    auto& ui = root.AddComponent<Framewright::UI::UIManager>();
    ui.askPopup = &BuildAskPopup(engine, popups);
    ui.alertPopup = &BuildAlertPopup(engine, popups);
}

} // namespace Ornel::Content
