#include "content/replay_controls.h"

#include "content/ui_style.h"

namespace Ornel::Content {
namespace {

using namespace Style;
using Platform::Vec2;

constexpr float kBarHeight = 310.f; // UI units: a line of words over a row of thumb-sized controls
constexpr float kControl = 150.f; // UI units
constexpr float kSpeedWidth = 170.f; // UI units: "4x" on a pill
constexpr float kTrackHeight = 18.f; // UI units
constexpr float kKnob = 60.f; // UI units
constexpr float kDot = 26.f; // UI units: the red dot that says "replay"
constexpr float kRow = 96.f; // UI units: the words' line above the controls
constexpr float kOfferWidth = 900.f; // UI units
constexpr float kOfferHeight = 660.f; // UI units

Platform::Object& Child(Platform::Engine& engine, Platform::Object& parent, const char* name)
{
    return engine.CreateObject(name, &parent);
}

// A button that only shows: the viewer takes the finger itself.
Platform::RectTransform& Control(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& word, const char* icon, ButtonKind kind, Vec2 anchor, Vec2 size, Vec2 position)
{
    Platform::Object& button = Style::Button(engine, parent, name, word, icon, kind, anchor, size, position);
    return *button.GetComponent<Platform::RectTransform>();
}

} // namespace

ReplayControls BuildReplayControls(Platform::Engine& engine, bool shared)
{
    ReplayControls c;
    Platform::Object& root = engine.CreateObject(ReplayNames::Root);
    engine.DontDestroyOnLoad(root);
    auto& canvas = root.AddComponent<Platform::Canvas>();
    canvas.screenMatchMode = Platform::ScreenMatchMode::ShorterSide; // thumb-sized either way up
    canvas.sortOrder = 1000; // over every screen and the loading cover
    Stretch(root);
    auto& group = root.AddComponent<Platform::AlphaGroup>();
    group.blocksRaycasts = false; // the replay's recorded touches go through to its game
    c.root = &root;

    Platform::Object& safe = Child(engine, root, "SafeArea");
    Stretch(safe);
    safe.AddComponent<Platform::SafeAreaFitter>();

    // A card along the bottom, clear of the game's own top bar: what this
    // is and where it is, then play, speed, the scrubber and close.
    Platform::Object& bar = Child(engine, safe, "Bar");
    auto& barRect = bar.AddComponent<Platform::RectTransform>();
    barRect.anchorMin = {0.f, 0.f};
    barRect.anchorMax = {1.f, 0.f};
    barRect.pivot = {0.5f, 0.f};
    barRect.sizeDelta = {-2.f * kEdge, kBarHeight};
    barRect.anchoredPosition = {0.f, kEdge};
    Fill(bar, kCard, kCardRadius, kCardShadow);

    const float inset = kEdge;
    const float rowY = kBarHeight - inset - kRow * 0.5f; // from the bar's bottom
    const float controlsY = inset + kControl * 0.5f;
    Platform::Object& line = Child(engine, bar, "Line");
    auto& lineRect = line.AddComponent<Platform::RectTransform>();
    lineRect.anchorMin = {0.f, 0.f};
    lineRect.anchorMax = {1.f, 0.f};
    lineRect.sizeDelta = {-2.f * inset - 2.f * kWellRadius, kRow};
    lineRect.anchoredPosition = {0.f, rowY};
    Panel(engine, line, "Dot", {0.f, 0.5f}, {kDot, kDot}, {kDot * 0.5f, 0.f}, kDanger, kDot * 0.5f);
    Platform::TextLabel& title = Text(engine, line, "Title", "Replay", kButtonSize, {0.f, 0.5f},
        {400.f, kRow}, {kDot * 1.6f + 200.f, 0.f}, kInk, Platform::FontFace::Title);
    title.alignment = Platform::Alignment::Left;
    c.time = &Text(engine, line, "Time", "0:00 / 0:00", kCaptionSize, {1.f, 0.5f}, {420.f, kRow},
        {-210.f, 0.f}, kInkSoft);
    c.time->alignment = Platform::Alignment::Right;

    Platform::Object& row = Child(engine, bar, "Controls");
    auto& rowRect = row.AddComponent<Platform::RectTransform>();
    rowRect.anchorMin = {0.f, 0.f};
    rowRect.anchorMax = {1.f, 0.f};
    rowRect.sizeDelta = {-2.f * inset, kControl};
    rowRect.anchoredPosition = {0.f, controlsY};

    c.play = &Control(engine, row, ReplayNames::PlayButton, "", ReplayIcons::Pause, ButtonKind::Primary,
        {0.f, 0.5f}, {kControl, kControl}, {kControl * 0.5f, 0.f});
    for (Platform::Object* child : c.play->GetObject().Children()) {
        if (child->Name() == "Icon") {
            c.playIcon = child->GetComponent<Platform::Image>();
        }
    }
    c.speed = &Control(engine, row, ReplayNames::SpeedButton, "1x", nullptr, ButtonKind::Quiet, {0.f, 0.5f},
        {kSpeedWidth, kControl}, {kControl + kEdge * 0.5f + kSpeedWidth * 0.5f, 0.f});
    c.speedLabel = ButtonLabel(c.speed->GetObject());
    c.close = &Control(engine, row, ReplayNames::CloseButton, "", "close", ButtonKind::Quiet, {1.f, 0.5f},
        {kControl, kControl}, {-kControl * 0.5f, 0.f});

    // The scrubber takes the room between; a finger anywhere on its strip moves it.
    const float left = kControl + kSpeedWidth + kEdge;
    const float right = kControl + kEdge * 0.5f;
    Platform::Object& scrubber = Child(engine, row, ReplayNames::Scrubber);
    auto& strip = scrubber.AddComponent<Platform::RectTransform>();
    strip.anchorMin = {0.f, 0.f};
    strip.anchorMax = {1.f, 1.f};
    strip.sizeDelta = {-left - right, 0.f};
    strip.anchoredPosition = {(left - right) * 0.5f, 0.f};
    c.scrubber = &strip;
    Platform::Object& track = Child(engine, scrubber, "Track");
    auto& trackRect = track.AddComponent<Platform::RectTransform>();
    trackRect.anchorMin = {0.f, 0.5f};
    trackRect.anchorMax = {1.f, 0.5f};
    trackRect.sizeDelta = {-kKnob, kTrackHeight};
    c.track = &trackRect;
    Fill(track, kTrack, kTrackHeight * 0.5f);
    Platform::Object& played = Child(engine, track, "Played");
    Stretch(played);
    c.played = &Fill(played, kSecondary, kTrackHeight * 0.5f);
    c.played->fillMethod = Platform::FillMethod::Horizontal;
    c.played->SetFillAmount(0.f);
    Platform::Object& knob = Child(engine, track, "Knob");
    c.knob = &Place(knob, {0.f, 0.5f}, {kKnob, kKnob});
    Fill(knob, kSecondary, kKnob * 0.5f, kButtonShadow);

    if (shared) {
        // Once someone's replay has played: the game, offered.
        Platform::Object& offer = Panel(engine, safe, "Offer", {0.5f, 0.5f}, {kOfferWidth, kOfferHeight},
            {0.f, kBarHeight * 0.5f}, kCard, kCardRadius, kCardShadow);
        Icon(engine, offer, "Icon", "directions_run", {0.5f, 1.f}, 110.f, {0.f, -100.f}, kGold);
        Text(engine, offer, "Title", "Your turn!", kTitleSize, {0.5f, 1.f}, {kOfferWidth - 80.f, 120.f},
            {0.f, -230.f}, kInk, Platform::FontFace::Title);
        Text(engine, offer, "Hint", "Run while the watcher looks away, stop when it turns.", kBodySize,
            {0.5f, 1.f}, {kOfferWidth - 120.f, 130.f}, {0.f, -365.f}, kInkSoft);
        c.playGame = &Control(engine, offer, ReplayNames::PlayGameButton, "Play Ornel", "play_arrow",
            ButtonKind::Primary, {0.5f, 0.f}, {620.f, kButtonHeight}, {0.f, kEdge + kButtonHeight * 0.5f});
        offer.SetActive(false);
        c.offer = &offer;
    }
    return c;
}

} // namespace Ornel::Content
