#pragma once
// The one look of every screen (docs/architecture.md, "The look"): the
// palette, corner radii, shadows and type sizes by role, and the builders
// that put them together. Sizes are UI units of a canvas whose shorter side
// is 1080 units (ScreenMatchMode::ShorterSide), so a thumb-sized button
// stays thumb-sized on every phone, either way up.

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace Ornel::Content::Style {

using Platform::Colour;
using Platform::Vec2;

// ---- palette ----------------------------------------------------------------
inline constexpr Colour kInk {0.17f, 0.15f, 0.27f, 1.f}; // text and icons on light
inline constexpr Colour kInkSoft {0.42f, 0.4f, 0.54f, 1.f}; // hints on light
inline constexpr Colour kCard {1.f, 0.98f, 0.95f, 1.f}; // cards: warm white
inline constexpr Colour kWell {0.93f, 0.91f, 0.96f, 1.f}; // wells inside a card: rows, cells, tab bar
inline constexpr Colour kPrimary {1.f, 0.76f, 0.2f, 1.f}; // the main action, ink on it
inline constexpr Colour kSecondary {0.37f, 0.44f, 0.97f, 1.f}; // other actions and the selection, white on it
inline constexpr Colour kGood {0.23f, 0.78f, 0.48f, 1.f}; // a switch that is on
inline constexpr Colour kDanger {0.94f, 0.33f, 0.37f, 1.f}; // caught, alerts
inline constexpr Colour kGold {1.f, 0.7f, 0.1f, 1.f}; // coins and the bills won
inline constexpr Colour kTrack {0.8f, 0.79f, 0.87f, 1.f}; // a switch that is off, an empty bar
inline constexpr Colour kDim {0.05f, 0.05f, 0.13f, 0.55f}; // over the level behind a card
inline constexpr Colour kScrim {0.1f, 0.09f, 0.2f, 1.f}; // behind text over the scene, opaque
inline constexpr Colour kOutline {0.1f, 0.08f, 0.2f, 0.85f}; // the outline of text over the scene
inline constexpr Colour kShadow {0.09f, 0.06f, 0.2f, 0.3f}; // under cards and buttons
inline constexpr Colour kWhite = Colour::White();
inline constexpr Colour kNavy {0.1f, 0.11f, 0.2f, 1.f}; // the loading screen

// ---- shape ------------------------------------------------------------------
inline constexpr float kCardRadius = 56.f;
inline constexpr float kWellRadius = 40.f;
inline constexpr float kCardShadow = 40.f; // blur
inline constexpr float kButtonShadow = 18.f;
inline constexpr float kEdge = 40.f; // between a corner button, or a card, and the safe area's edge
inline constexpr float kButtonHeight = 150.f; // a comfortable thumb target
inline constexpr float kRoundButton = 150.f; // the icon buttons over the scene
inline constexpr float kSmallRound = 110.f; // the close button in a card's corner

// ---- type, line heights by role -----------------------------------------------
inline constexpr float kHeroSize = 220.f; // the game's name (title face)
inline constexpr float kNumberSize = 160.f; // a count that matters (title face)
inline constexpr float kTitleSize = 110.f; // a card's title (title face)
inline constexpr float kButtonSize = 60.f; // a button's word (title face)
inline constexpr float kBodySize = 54.f; // what a card says
inline constexpr float kCaptionSize = 42.f; // hints and notes
inline constexpr float kSceneOutline = 0.06f; // of the line height, for text over the scene

// ---- builders ------------------------------------------------------------------

enum class ButtonKind {
    Primary, // the screen's main action
    Secondary, // another action
    Quiet, // on a card, in the card's well colour
    Round, // an icon on a white disc, over the scene
};

// A rectangle at one anchor point of its parent.
Platform::RectTransform& Place(Platform::Object& object, Vec2 anchor, Vec2 size, Vec2 position = {0.f, 0.f});
// A rectangle filling its parent.
Platform::RectTransform& Stretch(Platform::Object& object);

// A filled shape: colour, corner radius, shadow blur; takesPointers makes it a target.
Platform::Image& Fill(Platform::Object& object, Colour colour, float radius = 0.f, float shadow = 0.f,
    bool takesPointers = false);
// A child element with a filled shape.
Platform::Object& Panel(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    Vec2 anchor, Vec2 size, Vec2 position, Colour colour, float radius, float shadow = 0.f);

// A label; title face for the sizes that are titles.
Platform::TextLabel& Text(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    const std::string& text, float size, Vec2 anchor, Vec2 box, Vec2 position = {0.f, 0.f},
    Colour colour = kInk, Platform::FontFace face = Platform::FontFace::Body);
// Text over the 3D scene: white, outlined.
Platform::TextLabel& SceneText(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    const std::string& text, float size, Vec2 anchor, Vec2 box, Vec2 position = {0.f, 0.f},
    Platform::FontFace face = Platform::FontFace::Title);

// An icon of the icon face ("settings"), square, tinted.
Platform::Image& Icon(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    const char* icon, Vec2 anchor, float size, Vec2 position = {0.f, 0.f}, Colour colour = kInk);

// A button: a pill (or a disc) with its word and icon, a soft shadow, and a
// pressed look; the caller adds what it does. The word's label, if any,
// is the object's "Label" child.
Platform::Object& Button(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& word, const char* icon, ButtonKind kind, Vec2 anchor, Vec2 size, Vec2 position);

// The label a Button made for its word; none for an icon-only button.
Platform::TextLabel* ButtonLabel(Platform::Object& button);

} // namespace Ornel::Content::Style
