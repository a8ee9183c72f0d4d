/*
 * Builds UI elements in layers. Place or Stretch gives an object its rectangle and Fill its
 * coloured shape; Panel, Text and Icon create a child and combine these steps, while SceneText and
 * Button build on them in turn. The builders return references into the live objects, so callers
 * can go on adjusting alignment, fill or position after the call.
 */
#include "content/ui_style.h"

namespace Ornel::Content::Style {

// Both anchors share one point, so sizeDelta is the full size rather than a difference from the
// parent's. The pivot keeps its default.
Platform::RectTransform& Place(Platform::Object& object, Vec2 anchor, Vec2 size, Vec2 position)
{
    auto& rect = object.AddComponent<Platform::RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
}

Platform::RectTransform& Stretch(Platform::Object& object)
{
    auto& rect = object.AddComponent<Platform::RectTransform>();
    rect.anchorMin = {0.f, 0.f};
    rect.anchorMax = {1.f, 1.f};
    // With the anchors at opposite corners sizeDelta is added to the parent's size, so zero means
    // exactly as large.
    rect.sizeDelta = {0.f, 0.f};
    return rect;
}

Platform::Image& Fill(Platform::Object& object, Colour colour, float radius, float shadow, bool takesPointers)
{
    auto& image = object.AddComponent<Platform::Image>();
    image.color = colour;
    image.cornerRadius = radius;
    image.shadow = shadow;
    image.shadowColor = kShadow;
    // Off unless asked for, so that decoration does not take touches meant for what lies beneath
    // it.
    image.raycastTarget = takesPointers;
    return image;
}

Platform::Object& Panel(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    Vec2 anchor, Vec2 size, Vec2 position, Colour colour, float radius, float shadow)
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    Place(object, anchor, size, position);
    Fill(object, colour, radius, shadow);
    return object;
}

Platform::TextLabel& Text(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    const std::string& text, float size, Vec2 anchor, Vec2 box, Vec2 position, Colour colour,
    Platform::FontFace face)
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    Place(object, anchor, box, position);
    auto& label = object.AddComponent<Platform::TextLabel>();
    label.text = text;
    label.fontSize = size;
    label.color = colour;
    label.face = face;
    return label;
}

Platform::TextLabel& SceneText(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    const std::string& text, float size, Vec2 anchor, Vec2 box, Vec2 position, Platform::FontFace face)
{
    Platform::TextLabel& label = Text(engine, parent, name, text, size, anchor, box, position, kWhite, face);
    // The outline scales with the text: a 110 unit line gets 6.6 units.
    label.outlineWidth = size * kSceneOutline;
    label.outlineColor = kOutline;
    return label;
}

Platform::Image& Icon(Platform::Engine& engine, Platform::Object& parent, const std::string& name,
    const char* icon, Vec2 anchor, float size, Vec2 position, Colour colour)
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    Place(object, anchor, {size, size}, position);
    Platform::Image& image = Fill(object, colour);
    // The prefix picks the icon face, so "close" becomes "icon/close". The icon pointer must not
    // be null here; Button checks it before calling.
    image.sprite = std::string("icon/") + icon;
    return image;
}

Platform::Object& Button(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const std::string& word, const char* icon, ButtonKind kind, Vec2 anchor, Vec2 size, Vec2 position)
{
    // These defaults are the Primary look, so that case changes nothing and the others override
    // only what differs.
    Colour face = kPrimary;
    Colour ink = kInk;
    float shadow = kButtonShadow;
    switch (kind) {
    case ButtonKind::Primary:
        break;
    case ButtonKind::Secondary:
        face = kSecondary;
        ink = kWhite;
        break;
    case ButtonKind::Quiet:
        face = kWell;
        shadow = 0.f;
        break;
    case ButtonKind::Round:
        face = kWhite;
        shadow = 24.f;
        break;
    }
    Platform::Object& object = engine.CreateObject(name, &parent);
    Place(object, anchor, size, position);
    // A radius of half the height rounds the ends fully: a square size gives a disc, a wider one a
    // pill. This shape is the pointer target; the icon drawn on it is not.
    Fill(object, face, size.y * 0.5f, shadow, true);
    object.AddComponent<Platform::Button>();
    // At a height of 150 an icon alone is 84 units, and one beside a word 75.
    const float iconSize = size.y * (word.empty() ? 0.56f : 0.5f);
    if (word.empty()) {
        if (icon != nullptr) {
            Icon(engine, object, "Icon", icon, {0.5f, 0.5f}, iconSize, {0.f, 0.f}, ink);
        }
        // No "Label" child is made on this path, so ButtonLabel returns null for such a button.
        return object;
    }
    // The icon leads the word; the two sit together in the middle. The word
    // may be written anew later (a question's answers): it then runs on to
    // the right, never past the pill's rounded end.
    const float lead = icon != nullptr ? iconSize + 24.f : 0.f;
    // Measured with the same size and face the label uses below; if they differed, icon and word
    // would sit off centre.
    const float wordWidth = engine.GetUi().GetFont().Measure(word, kButtonSize, Platform::FontFace::Title).x;
    // For a 620 by 150 button the cap is 530. With an icon, lead is 99; a word 300 wide then gives
    // a block of 399, the icon centred at -162 and the word starting at -100.5.
    const float block = std::min(lead + wordWidth, size.x - size.y * 0.6f);
    if (icon != nullptr) {
        Icon(engine, object, "Icon", icon, {0.5f, 0.5f}, iconSize, {-block * 0.5f + iconSize * 0.5f, 0.f},
            ink);
    }
    const float start = -block * 0.5f + lead;
    // The label's box runs from start to 0.3 of the height short of the right edge. In the same
    // example that is 365.5 units, ending at 265.
    const float room = size.x * 0.5f - size.y * 0.3f - start;
    Platform::TextLabel& label = Text(engine, object, "Label", word, kButtonSize, {0.5f, 0.5f},
        {room, size.y}, {start + room * 0.5f, 0.f}, ink, Platform::FontFace::Title);
    label.alignment = icon != nullptr ? Platform::Alignment::Left : Platform::Alignment::Centre;
    if (icon == nullptr) {
        // Alone, the word is centred on the whole pill.
        label.GetObject().GetComponent<Platform::RectTransform>()->sizeDelta
            = {size.x - size.y * 0.6f, size.y};
        label.GetObject().GetComponent<Platform::RectTransform>()->anchoredPosition = {0.f, 0.f};
    }
    return object;
}

// Looks only at direct children and goes by name, so renaming the child that Button creates would
// make this return null.
Platform::TextLabel* ButtonLabel(Platform::Object& button)
{
    for (Platform::Object* child : button.Children()) {
        if (child->Name() == "Label") {
            return child->GetComponent<Platform::TextLabel>();
        }
    }
    return nullptr;
}

} // namespace Ornel::Content::Style
