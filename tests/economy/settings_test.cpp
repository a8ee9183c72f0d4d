/*
 * Checks the player settings against the preferences they are kept in: keys, kinds, defaults, odd
 * stored values and the order of announcing and storing. A setting is either a bool or an int
 * value object, handed out by the settings manager or built directly over a Preferences. Values
 * are read when the object is built, and a change goes to the listeners first and to the
 * preferences after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/flow_rig.h"

using namespace Framewright::Core;
using Testing::FlowRig;

namespace {

struct SettingCase {
    SettingsValueType type;
    const char* key;
    bool isBool;
    // In a bool row 1 stands for on; in the int row it is the number itself.
    int defaultValue;
};

const SettingCase kSettings[] = {
    {SettingsValueType::SoundSfx, "SettingsValueSoundSfx", true, 1},
    {SettingsValueType::SoundAmbient, "SettingsValueSoundAmbient", true, 1},
    {SettingsValueType::Haptic, "SettingsValueHaptic", true, 1},
    {SettingsValueType::Hardness, "SettingsValueHardness", false, 2},
    {SettingsValueType::Blood, "SettingsValueBlood", true, 1},
};

TEST(Settings, EverySettingHasItsKeyKindAndDefaultAndNothingIsWrittenAtFirst)
{
    FlowRig rig;
    SettingsManager& settings = *rig.m.settings;
    for (const SettingCase& c : kSettings) {
        SCOPED_TRACE(c.key);
        SettingsBoolValue* b = settings.GetSettingsBoolValue(c.type);
        SettingsIntValue* i = settings.GetSettingsIntValue(c.type);
        // Each type answers through exactly one of the two getters and gives null from the other.
        // These are ASSERTs because the branch below dereferences the pointer that has to be
        // there.
        ASSERT_EQ(b != nullptr, c.isBool);
        ASSERT_EQ(i != nullptr, !c.isBool);
        if (c.isBool) {
            EXPECT_EQ(b->StoredKey(), c.key);
            EXPECT_EQ(b->CurrentValue(), c.defaultValue == 1);
            EXPECT_EQ(b->SettingsValueType(), c.type);
        } else {
            EXPECT_EQ(i->StoredKey(), c.key);
            EXPECT_EQ(i->CurrentValue(), c.defaultValue);
        }
        // The default is supplied on reading and is not written back.
        EXPECT_FALSE(rig.Prefs().HasKey(c.key));
    }
}

TEST(Settings, StoredValuesAreReadBackAndOnlyAStoredOneIsOn)
{
    // A bool setting is on only for a stored 1, so both 0 and 2 read as off. The int setting takes
    // -7 as it is, without a range check.
    FlowRig rig({{"SettingsValueSoundSfx", 0}, {"SettingsValueBlood", 2}, {"SettingsValueHaptic", 1},
        {"SettingsValueHardness", -7}});
    SettingsManager& settings = *rig.m.settings;
    EXPECT_FALSE(settings.GetSettingsBoolValue(SettingsValueType::SoundSfx)->CurrentValue());
    EXPECT_FALSE(settings.GetSettingsBoolValue(SettingsValueType::Blood)->CurrentValue());
    EXPECT_TRUE(settings.GetSettingsBoolValue(SettingsValueType::Haptic)->CurrentValue());
    EXPECT_EQ(settings.GetSettingsIntValue(SettingsValueType::Hardness)->CurrentValue(), -7);
    // Reading kept the odd stored value as it was.
    EXPECT_EQ(rig.Prefs().GetInt("SettingsValueBlood"), 2);
}

TEST(Settings, ToggleAnnouncesThenStoresAndAFreshManagerReadsIt)
{
    // Declared outside the block so that it outlives the rig and the listener that writes to it.
    std::vector<std::string> seen;
    {
        FlowRig rig;
        SettingsBoolValue& blood = *rig.m.settings->GetSettingsBoolValue(SettingsValueType::Blood);
        // The listener reads the preferences while the event is being raised, which is how the
        // test sees that storing comes later. The fallback -1 tells "nothing stored yet" apart
        // from a stored 0.
        blood.ONValue.Subscribe([&](bool v) {
            seen.push_back(std::string(v ? "on" : "off") + " over stored "
                + std::to_string(rig.Prefs().GetInt("SettingsValueBlood", -1)));
        });
        EXPECT_FALSE(blood.Toggle());
        EXPECT_EQ(rig.Prefs().GetInt("SettingsValueBlood"), 0);
        blood.SetValue(false); // unchanged, still announced and stored
        blood.SetValue(true);
        EXPECT_EQ(rig.Prefs().GetInt("SettingsValueBlood"), 1);
        blood.SetValue(false);

        SettingsIntValue& hardness = *rig.m.settings->GetSettingsIntValue(SettingsValueType::Hardness);
        int heard = 0;
        hardness.ONValue.Subscribe([&](int v) { heard = v; });
        hardness.SetValue(3);
        EXPECT_EQ(heard, 3);
        EXPECT_EQ(rig.Prefs().GetInt("SettingsValueHardness"), 3);

        // The second Preferences works from the same storage and not from the first one's memory,
        // so the values have to be flushed before it is built.
        rig.Prefs().Flush();
        Platform::Preferences again(&rig.storage);
        SettingsBoolValue fresh(again, SettingsValueType::Blood);
        EXPECT_FALSE(fresh.CurrentValue());
        // The 2 is only a start value; the stored 3 wins over it.
        EXPECT_EQ(SettingsIntValue(again, SettingsValueType::Hardness, 2).CurrentValue(), 3);
    }
    // The default is on, so Toggle gives off while nothing is stored. The repeated off sees the 0
    // from that toggle, on still sees 0, and the last off sees the 1 that on stored.
    EXPECT_EQ(seen,
        (std::vector<std::string> {
            "off over stored -1", "off over stored 0", "on over stored 0", "off over stored 1"}));
}

TEST(Settings, AStartValueOfOffIsUsedWhenNothingIsStored)
{
    Platform::Preferences prefs;
    EXPECT_FALSE(SettingsBoolValue(prefs, SettingsValueType::Blood, false).CurrentValue());
    EXPECT_TRUE(SettingsBoolValue(prefs, SettingsValueType::Blood, true).CurrentValue());
    // Without a start value an int setting begins at 1, so the 2 that the manager reports for
    // Hardness is one it supplies itself.
    EXPECT_EQ(SettingsIntValue(prefs, SettingsValueType::Hardness).CurrentValue(), 1);
}

} // namespace
