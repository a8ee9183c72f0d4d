// A record's text form: what is written comes back whole, and whatever else
// anyone hands the decoder is refused with a reason, leaving the record alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "backends/replay/base64url.h"
#include "backends/replay/build_identity.h"
#include "backends/replay/record.h"

using namespace Ornel::Backends;
using namespace Ornel::Backends::Replay;
using Kind = ScriptAction::Kind;

namespace {

// The other fields keep their defaults; a caller that needs focus or insets sets them afterwards,
// as Sample does.
ScriptAction Action(int frame, Kind kind, float x = 0.f, float y = 0.f)
{
    ScriptAction a;
    a.frame = frame;
    a.kind = kind;
    a.x = x;
    a.y = y;
    return a;
}

// For the kinds that carry a name, of a key or a button; x and y stay 0.
ScriptAction Named(int frame, Kind kind, std::string name)
{
    ScriptAction a = Action(frame, kind);
    a.name = std::move(name);
    return a;
}

// A level's record with something of every kind in it.
Record Sample()
{
    Record r;
    StampThisBuild(r);
    // The largest 64-bit value: a path through a signed number or a double would not bring it
    // back.
    r.seed = std::numeric_limits<std::uint64_t>::max();
    r.width = 390;
    r.height = 844;
    r.insets = {0.f, 0.f, 47.f, 34.f};
    r.crowd = 25;
    r.shareButton = true;
    // The smallest 32-bit value, whose sign and full width must both survive the coding.
    r.store = {{"CurrentLevelKey", 3}, {"WalletCoins", std::numeric_limits<std::int32_t>::min()},
        {"SettingsValueSoundSfx", 0}};
    LevelStart& s = r.level.emplace();
    s.scene = "Level 3";
    s.random = {1, 2, 3, 0xFFFFFFFFFFFFFFFFull};
    s.presentation = {0, 0, 0, 9};
    s.sound = {5, 0, 0, 0};
    s.time = 123.456f;
    s.unscaledTime = 130.25f;
    s.timeScale = 0.f;
    s.audioSources = 412;
    s.gameState = 3;
    s.focus = false;
    // 300 deltas, so the recorded frames are 1 to 300. The deltas at indexes 7, 57, 107, 157, 207
    // and 257 are longer, which breaks up the runs of equal ones.
    for (int f = 0; f < 300; ++f) {
        r.deltas.push_back(f % 50 == 7 ? 0.0333f : 1.f / 60.f);
    }
    // Positions are mixed: whole pixels, 541.0625, which is an exact sixteenth, and 406.23, which
    // no binary fraction holds exactly. The damaged cases further down reach into this list by
    // index, such as 4 for a Move and 7 for the first key, so a new action belongs behind those.
    r.actions = {Action(1, Kind::Focus), Action(2, Kind::Down, 540.f, 300.f),
        Action(2, Kind::Move, 541.f, 299.f), Action(3, Kind::Move, 541.0625f, -12.5f),
        Action(4, Kind::Move, 406.23f, 1e5f), Action(4, Kind::Up, 406.23f, 1e5f),
        Action(9, Kind::Cancel, 0.f, 0.f), Named(10, Kind::KeyDown, "Space"), Named(11, Kind::KeyUp, "Space"),
        Named(11, Kind::Key, "X"), Named(12, Kind::Tap, "NextLevelButton"),
        Action(20, Kind::Screen, 844.f, 390.f), Action(300, Kind::Insets)};
    r.actions[0].on = true;
    r.actions.back().insets = {47.f, 47.f, 0.f, 21.f};
    return r;
}

// Compares field by field, so a failure names the part that differs. A field added to Record needs
// a line here, or losing it goes unnoticed.
void ExpectSame(const Record& a, const Record& b)
{
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.rules, b.rules);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.insets, b.insets);
    EXPECT_EQ(a.crowd, b.crowd);
    EXPECT_EQ(a.shareButton, b.shareButton);
    EXPECT_EQ(a.store, b.store);
    // An assertion, because the block below reads both levels; it leaves this helper if only one
    // of them is there.
    ASSERT_EQ(a.level.has_value(), b.level.has_value());
    if (a.level) {
        EXPECT_EQ(a.level->scene, b.level->scene);
        EXPECT_EQ(a.level->random, b.level->random);
        EXPECT_EQ(a.level->presentation, b.level->presentation);
        EXPECT_EQ(a.level->sound, b.level->sound);
        EXPECT_EQ(a.level->time, b.level->time);
        EXPECT_EQ(a.level->unscaledTime, b.level->unscaledTime);
        EXPECT_EQ(a.level->timeScale, b.level->timeScale);
        EXPECT_EQ(a.level->audioSources, b.level->audioSources);
        EXPECT_EQ(a.level->gameState, b.level->gameState);
        EXPECT_EQ(a.level->focus, b.level->focus);
    }
    EXPECT_EQ(a.deltas, b.deltas);
    ASSERT_EQ(a.actions.size(), b.actions.size());
    for (std::size_t i = 0; i < a.actions.size(); ++i) {
        const ScriptAction& x = a.actions[i];
        const ScriptAction& y = b.actions[i];
        EXPECT_EQ(x.frame, y.frame) << i;
        EXPECT_EQ(x.kind, y.kind) << i;
        EXPECT_EQ(x.name, y.name) << i;
        EXPECT_EQ(x.on, y.on) << i;
        EXPECT_EQ(x.insets, y.insets) << i;
        // Positions matter only for the pointer and screen kinds. For insets, focus and named
        // actions x and y are left out of the comparison.
        if (x.kind != Kind::Insets && x.kind != Kind::Focus && x.name.empty()) {
            EXPECT_EQ(x.x, y.x) << i; // bit for bit, whichever grid the value lies on
            EXPECT_EQ(x.y, y.y) << i;
        }
    }
}

TEST(Record, WhatIsWrittenComesBackWhole)
{
    const Record level = Sample();
    Record bootRecord = Sample();
    // A record without a level start, a store or actions, but still with its 300 deltas.
    bootRecord.level.reset();
    bootRecord.store.clear();
    bootRecord.actions.clear();
    const Record& boot = bootRecord;
    Record nothing; // no store, no frames: its coded body is a few zero bytes
    StampThisBuild(nothing);
    const Record& empty = nothing;
    for (const Record* original : {&level, &boot, &empty}) {
        const std::string text = Encode(*original);
        Record back;
        std::string message;
        ASSERT_EQ(Decode(text, back, message), DecodeResult::Ok) << message;
        ExpectSame(*original, back);
        // The fragment of an address takes it as it is.
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
    }
}

TEST(Record, Base64UrlMatchesTheStandardsVectorsInTheAddressAlphabet)
{
    const std::vector<std::pair<std::string, std::string>> vectors
        = {{"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"},
            {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"}};
    // One byte gives two letters, two give three and three give four, with no padding. The last
    // pair needs both special letters: fb ff splits into 62, 63 and 60, which are -, _ and 8.
    for (const auto& [plain, coded] : vectors) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base64UrlEncode(bytes), coded);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(Base64UrlDecode(coded, back)) << coded;
        EXPECT_EQ(back, bytes);
    }
    std::vector<std::uint8_t> back;
    EXPECT_TRUE(Base64UrlDecode("Zm8=", back)) << "padding is tolerated";
    EXPECT_FALSE(Base64UrlDecode("Zm9v+", back)) << "the plain alphabet's + is not the address one";
    // Five letters leave one over after a group of four, and its 6 bits are too few for a byte.
    EXPECT_FALSE(Base64UrlDecode("Zm9vY", back)) << "no encoding has that length";
}

// The binary form with its trailing checksum made right again, so that the
// body's own checks are reached.
std::string Resealed(std::vector<std::uint8_t> bytes)
{
    // Drops the old four-byte checksum, so the input must have at least four bytes; those four can
    // hold anything.
    bytes.resize(bytes.size() - 4);
    // FNV-1a in 32 bits: each byte is xored in first, then the hash is multiplied and wraps
    // around. It has to stay the same sum the decoder checks, or the cases meant for the body
    // would stop at the checksum.
    std::uint32_t hash = 0x811c9dc5u;
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * 0x01000193u;
    }
    // Stored with the highest byte first, at shifts 24, 16, 8 and 0.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(hash >> shift));
    }
    return Base64UrlEncode(bytes);
}

// Spoils a record before it is encoded, so its checksum is true and the refusal must come from the
// checks on the values. The parameter is a plain function pointer, so the lambdas passed in cannot
// capture.
std::string Hostile(void (*spoil)(Record&))
{
    Record r = Sample();
    spoil(r);
    return Encode(r);
}

TEST(Record, ADamagedRecordIsRefusedWithAReasonAndLeavesTheRecordAlone)
{
    const std::string good = Encode(Sample());
    std::string flipped = good;
    // Picks a letter other than the one that is there, so the text really changes and stays within
    // the alphabet.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    std::vector<std::uint8_t> otherFormat;
    ASSERT_TRUE(Base64UrlDecode(good, otherFormat));
    // Not sealed again, yet OtherBuild is the expected answer: the format has to be looked at
    // before the checksum, or a record of another format would be called damaged.
    otherFormat[2] = 2;
    std::vector<std::uint8_t> garbage = {'O', 'R', 1, 3, '0', '.', '1', 0, 0, 0, 0};
    for (int i = 0; i < 200; ++i) {
        // Fixed filler bytes, the same on every run: 11, 48, 85 and so on, cut to eight bits.
        garbage.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    // Four bytes for Resealed to cut off and replace.
    garbage.insert(garbage.end(), {0, 0, 0, 0});
    // A whole body that stops halfway, sealed as if it were complete.
    std::vector<std::uint8_t> halfBody;
    ASSERT_TRUE(Base64UrlDecode(good, halfBody));
    // Removes the second half of the bytes but leaves the last four, which Resealed takes for the
    // old checksum.
    halfBody.erase(halfBody.begin() + static_cast<std::ptrdiff_t>(halfBody.size() / 2), halfBody.end() - 4);

    struct Case {
        const char* name;
        std::string text;
        DecodeResult result;
        const char* says;
    };
    // The cuts depend on their length. size / 8 * 4 is a multiple of four, which decodes as base64
    // and is caught by the checksum; one letter more is a length no encoding has, caught before
    // that. From 1000 letters these are 500 and 501. The action cases sit just outside the 300
    // recorded frames, at 0 and 301.
    const std::vector<Case> cases = {
        {"empty", "", DecodeResult::Damaged, "empty"},
        {"not the alphabet", "Zm9v$Ym", DecodeResult::Damaged, "characters"},
        {"not a replay", Base64UrlEncode({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}),
            DecodeResult::Damaged, "not a replay"},
        {"cut in half", good.substr(0, good.size() / 8 * 4), DecodeResult::Damaged, "checksum"},
        {"cut to a length no record has", good.substr(0, good.size() / 8 * 4 + 1), DecodeResult::Damaged,
            "cut short"},
        {"cut to its first letters", good.substr(0, 6), DecodeResult::Damaged, "cut short"},
        {"one letter changed", flipped, DecodeResult::Damaged, "checksum"},
        {"oversized", std::string(Limits::Text + 1, 'A'), DecodeResult::TooLarge, "larger"},
        {"another format", Base64UrlEncode(otherFormat), DecodeResult::OtherBuild, "another version"},
        {"another build's rules", Hostile([](Record& r) { r.rules ^= 1; }), DecodeResult::OtherBuild,
            "another build"},
        {"another version", Hostile([](Record& r) { r.version = "9.9"; }), DecodeResult::OtherBuild,
            "version 9.9"},
        {"garbage behind a true checksum", Resealed(garbage), DecodeResult::Damaged, "damaged"},
        {"a body cut short behind a true checksum", Resealed(halfBody), DecodeResult::Damaged, "damaged"},
        // Well-formed, but a game could not play them: each would hang, crash or poison the clock.
        {"a generator of zeros", Hostile([](Record& r) {
             // All four words must be zero for this refusal. Sample's presentation {0, 0, 0, 9}
             // has three zero words and decodes.
             r.level->random = {0, 0, 0, 0};
         }),
            DecodeResult::Damaged, "random generator"},
        {"a frame of no number", Hostile([](Record& r) { r.deltas[5] = std::nanf(""); }),
            DecodeResult::Damaged, "frame's time"},
        {"an endless frame", Hostile([](Record& r) { r.deltas[5] = 1e30f; }), DecodeResult::Damaged,
            "frame's time"},
        {"a clock of no number",
            Hostile([](Record& r) { r.level->time = -std::numeric_limits<float>::infinity(); }),
            DecodeResult::Damaged, "clock"},
        {"time a thousand times too fast", Hostile([](Record& r) { r.level->timeScale = 1000.f; }),
            DecodeResult::Damaged, "clock"},
        {"a crowd past the limit", Hostile([](Record& r) { r.crowd = Limits::Crowd + 1; }),
            DecodeResult::Damaged, "crowd"},
        {"a screen of no pixels", Hostile([](Record& r) { r.width = 0; }), DecodeResult::Damaged, "screen"},
        {"a safe area of no number", Hostile([](Record& r) { r.insets.top = std::nanf(""); }),
            DecodeResult::Damaged, "screen"},
        {"a pointer nowhere",
            Hostile([](Record& r) { r.actions[4].x = std::numeric_limits<float>::infinity(); }),
            DecodeResult::Damaged, "pointer position"},
        {"an action before the first frame", Hostile([](Record& r) { r.actions[0].frame = 0; }),
            DecodeResult::Damaged, "outside the recorded frames"},
        {"an action after the last frame", Hostile([](Record& r) { r.actions.back().frame = 301; }),
            DecodeResult::Damaged, "outside the recorded frames"},
        {"a key name with a line break", Hostile([](Record& r) { r.actions[7].name = "Sp\nace"; }),
            DecodeResult::Damaged, "name"},
        {"a stored key with a control character", Hostile([](Record& r) { r.store["Wallet\x01"] = 1; }),
            DecodeResult::Damaged, "stored key"},
        {"a level of no name", Hostile([](Record& r) { r.level->scene.clear(); }), DecodeResult::Damaged,
            "level's name"},
        {"an action no record holds", Hostile([](Record& r) { r.actions[3].kind = Kind::Quit; }),
            DecodeResult::Damaged, "action"},
    };
    for (const Case& c : cases) {
        Record record = Sample();
        // Differs from the seed in the encoded records, so a decoder that filled in the caller's
        // record before finding the fault would show.
        record.seed = 77;
        std::string message;
        EXPECT_EQ(Decode(c.text, record, message), c.result) << c.name << ": " << message;
        // The opening is the same for every refusal and must stand at the very start; the reason
        // checked next may be anywhere in the message.
        EXPECT_EQ(message.rfind("This replay cannot be played: ", 0), 0u) << c.name << ": " << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(record.seed, 77u) << c.name << ": the record is left as it was";
    }
}

} // namespace
