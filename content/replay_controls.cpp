#include "content/replay_controls.h"

namespace Ornel::Content {
namespace {

using Platform::Colour;
using Platform::Vec2;

const Colour kBar {0.08f, 0.09f, 0.14f, 0.82f}; // the bar's backing over the scene
const Colour kKey {1.f, 0.78f, 0.2f, 1.f}; // what is played of the track, the knob
const Colour kLine {1.f, 1.f, 1.f, 0.3f}; // the track not yet played
const Colour kBadge {0.94f, 0.33f, 0.37f, 1.f};
const Colour kCard {0.13f, 0.15f, 0.22f, 0.96f};
const Colour kWhite = Colour::White();
const Colour kDark {0.09f, 0.1f, 0.14f, 1.f};

constexpr float kBarHeight = 200.f; // UI units
constexpr float kButton = 150.f; // UI units: thumb-sized
constexpr float kEdge = 40.f; // UI units from the safe area's edge
constexpr float kTrackHeight = 16.f; // UI units
constexpr float kKnob = 56.f; // UI units
constexpr float kText = 48.f; // UI units

Platform::RectTransform& Place(Platform::Object& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
    Vec2 position, Vec2 pivot = {0.5f, 0.5f})
{
    auto& rect = object.AddComponent<Platform::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    rect.pivot = pivot;
    return rect;
}

Platform::Image& Fill(Platform::Object& object, Colour colour, const char* sprite = nullptr)
{
    auto& image = object.AddComponent<Platform::Image>();
    image.color = colour;
    image.raycastTarget = false;
    if (sprite != nullptr) {
        image.sprite = sprite;
    }
    return image;
}

Platform::TextLabel& Label(Platform::Object& object, const std::string& text, float size, Colour colour)
{
    auto& label = object.AddComponent<Platform::TextLabel>();
    label.text = text;
    label.fontSize = size;
    label.color = colour;
    label.wrap = false;
    return label;
}

} // namespace

ReplayControls BuildReplayControls(Platform::Engine& engine, bool shared)
{
    ReplayControls c;
    Platform::Object& root = engine.CreateObject(ReplayNames::Root);
    engine.DontDestroyOnLoad(root);
    auto& canvas = root.AddComponent<Platform::Canvas>();
    canvas.sortOrder = 1000; // over every screen and the loading cover
    Place(root, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    auto& group = root.AddComponent<Platform::AlphaGroup>();
    group.blocksRaycasts = false; // the game's pointer goes through: the viewer takes its own
    c.root = &root;

    Platform::Object& safe = engine.CreateObject("SafeArea", &root);
    Place(safe, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    safe.AddComponent<Platform::SafeAreaFitter>();

    // The bar: play, speed, the scrubber with the time above it.
    Platform::Object& bar = engine.CreateObject("Bar", &safe);
    Place(bar, {0.f, 0.f}, {1.f, 0.f}, {-2.f * kEdge, kBarHeight}, {0.f, kEdge}, {0.5f, 0.f});
    Fill(bar, kBar);

    Platform::Object& play = engine.CreateObject(ReplayNames::PlayButton, &bar);
    c.play = &Place(play, {0.f, 0.5f}, {0.f, 0.5f}, {kButton, kButton}, {kEdge * 0.5f + kButton * 0.5f, 0.f});
    Fill(play, kKey);
    Platform::Object& playIcon = engine.CreateObject("Icon", &play);
    Place(playIcon, {0.f, 0.f}, {1.f, 1.f}, {-40.f, -40.f}, {0.f, 0.f});
    c.playIcon = &Fill(playIcon, kDark, ReplayIcons::Pause);

    Platform::Object& speed = engine.CreateObject(ReplayNames::SpeedButton, &bar);
    c.speed = &Place(
        speed, {0.f, 0.5f}, {0.f, 0.5f}, {kButton, kButton}, {kEdge + kButton * 1.5f + kEdge * 0.25f, 0.f});
    Fill(speed, {1.f, 1.f, 1.f, 0.16f});
    Platform::Object& speedText = engine.CreateObject("Label", &speed);
    Place(speedText, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    c.speedLabel = &Label(speedText, "1x", kText * 1.2f, kWhite);

    const float left = kEdge * 1.5f + kButton * 2.f + kEdge * 0.75f;
    Platform::Object& scrubber = engine.CreateObject(ReplayNames::Scrubber, &bar);
    c.scrubber
        = &Place(scrubber, {0.f, 0.f}, {1.f, 1.f}, {-left - kEdge, 0.f}, {left * 0.5f - kEdge * 0.5f, 0.f});
    Platform::Object& track = engine.CreateObject("Track", &scrubber);
    c.track = &Place(track, {0.f, 0.5f}, {1.f, 0.5f}, {-kKnob, kTrackHeight}, {0.f, -kText * 0.5f});
    Fill(track, kLine);
    Platform::Object& played = engine.CreateObject("Played", &track);
    Place(played, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    c.played = &Fill(played, kKey);
    c.played->fillMethod = Platform::FillMethod::Horizontal;
    c.played->SetFillAmount(0.f);
    Platform::Object& knob = engine.CreateObject("Knob", &track);
    c.knob = &Place(knob, {0.f, 0.5f}, {0.f, 0.5f}, {kKnob, kKnob}, {0.f, 0.f});
    Fill(knob, kKey);
    Platform::Object& time = engine.CreateObject("Time", &scrubber);
    Place(time, {0.f, 0.5f}, {1.f, 0.5f}, {0.f, kText * 1.2f}, {0.f, kText * 0.6f});
    c.time = &Label(time, "0:00 / 0:00", kText, kWhite);
    c.time->alignment = Platform::TextAlignment::Right;

    // The badge says what this is; close returns to the game.
    Platform::Object& badge = engine.CreateObject("Badge", &safe);
    Place(badge, {0.f, 1.f}, {0.f, 1.f}, {300.f, 90.f}, {kEdge + 150.f, -kEdge - 45.f});
    Fill(badge, kBadge);
    Platform::Object& badgeText = engine.CreateObject("Label", &badge);
    Place(badgeText, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    Label(badgeText, "REPLAY", kText, kWhite);

    Platform::Object& close = engine.CreateObject(ReplayNames::CloseButton, &safe);
    c.close = &Place(close, {1.f, 1.f}, {1.f, 1.f}, {kButton, kButton},
        {-kEdge - kButton * 0.5f, -kEdge - kButton * 0.5f});
    Fill(close, {1.f, 1.f, 1.f, 0.9f});
    Platform::Object& closeIcon = engine.CreateObject("Icon", &close);
    Place(closeIcon, {0.f, 0.f}, {1.f, 1.f}, {-44.f, -44.f}, {0.f, 0.f});
    Fill(closeIcon, kDark, "icon/close");

    if (shared) {
        Platform::Object& offer = engine.CreateObject("Offer", &safe);
        Place(offer, {0.5f, 0.5f}, {0.5f, 0.5f}, {880.f, 520.f}, {0.f, 120.f});
        Fill(offer, kCard);
        Platform::Object& title = engine.CreateObject("Title", &offer);
        Place(title, {0.5f, 1.f}, {0.5f, 1.f}, {820.f, 130.f}, {0.f, -110.f});
        Label(title, "Your turn!", 96.f, kWhite);
        Platform::Object& hint = engine.CreateObject("Hint", &offer);
        Place(hint, {0.5f, 0.5f}, {0.5f, 0.5f}, {820.f, 70.f}, {0.f, 20.f});
        Label(hint, "Run when it looks away, stop when it turns", 40.f, {1.f, 1.f, 1.f, 0.8f});
        Platform::Object& button = engine.CreateObject(ReplayNames::PlayGameButton, &offer);
        c.playGame = &Place(button, {0.5f, 0.f}, {0.5f, 0.f}, {620.f, kButton}, {0.f, 130.f});
        Fill(button, kKey);
        Platform::Object& word = engine.CreateObject("Label", &button);
        Place(word, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
        Label(word, "Play Ornel", 60.f, kDark);
        offer.SetActive(false);
        c.offer = &offer;
    }
    return c;
}

} // namespace Ornel::Content
