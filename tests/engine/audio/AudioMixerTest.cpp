/*
 * Checks the decibel-to-gain conversion and a mixer's tree of groups, where a named parameter sets
 * one group's level and a group's effective gain is its own gain times those of its parents. The
 * fixture builds the same small tree for the later tests: names are exposed first, then SetFloat,
 * GetFloat and ClearFloat work on them, and the groups are asked for the resulting gain.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(AudioMixerTest, DecibelsBecomeGainWithTheBottomOfTheRangeSilent) {
  struct Case {
    float dB, gain;
  };
  const Case cases[] = {{0.0f, 1.0f},      {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {20.0f, 10.0f},
                        {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},  {-200.0f, 0.0f}};
  // Gain is 10^(dB/20), so -79.9 dB still gives 10^-3.995, about 1.0116e-4, while -80 is cut to 0.
  // The small fixed part of the tolerance keeps it above zero for the silent cases.
  for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.dB), c.gain, c.gain * 1e-3f + 1e-9f) << c.dB;
  EXPECT_EQ(AudioMixer::DbToGain(std::nanf("")), 0.0f);
}

// The game's layout: two groups under the master, each level behind a named parameter.
class GameLayoutTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, since ASSERT returns from the function and does not compile in a
  // constructor.
  GameLayoutTest() : mixer("Game") {
    music = mixer.AddGroup("music");
    sound = mixer.AddGroup("sound");
    EXPECT_TRUE(mixer.ExposeParameter("main", mixer.master()));
    EXPECT_TRUE(mixer.ExposeParameter("music", music));
    EXPECT_TRUE(mixer.ExposeParameter("sound", sound));
  }
  AudioMixer mixer;
  AudioMixerGroup* music;
  AudioMixerGroup* sound;
};

TEST_F(GameLayoutTest, ParametersSetTheirGroupAndTheMasterScalesBoth) {
  ASSERT_TRUE(mixer.SetFloat("sound", -6.0206f));
  EXPECT_NEAR(sound->EffectiveGain(), 0.5f, 1e-4f);
  EXPECT_NEAR(music->EffectiveGain(), 1.0f, 1e-6f);
  ASSERT_TRUE(mixer.SetFloat("main", -20.0f));
  // 0.5 from the group times 0.1 from the master.
  EXPECT_NEAR(sound->EffectiveGain(), 0.05f, 1e-4f);
  EXPECT_NEAR(music->EffectiveGain(), 0.1f, 1e-4f);
  ASSERT_TRUE(mixer.SetFloat("main", -80.0f));
  EXPECT_EQ(music->EffectiveGain(), 0.0f);
  float v = 1.0f;
  // The parameter keeps the group's own level, although the master has silenced it.
  ASSERT_TRUE(mixer.GetFloat("sound", v));
  EXPECT_FLOAT_EQ(v, -6.0206f);
  ASSERT_TRUE(mixer.ClearFloat("main"));
  EXPECT_NEAR(music->EffectiveGain(), 1.0f, 1e-6f);
}

TEST_F(GameLayoutTest, BadNamesAndValuesChangeNothing) {
  EXPECT_FALSE(mixer.SetFloat("Sound", -10.0f));
  EXPECT_FALSE(mixer.SetFloat("sound", std::nanf("")));
  float v = 5.0f;
  EXPECT_FALSE(mixer.GetFloat("volume", v));
  EXPECT_EQ(v, 5.0f);
  EXPECT_FALSE(mixer.ExposeParameter("sound", music)) << "a name is exposed once";
  AudioMixer other("Other");
  EXPECT_FALSE(mixer.ExposeParameter("x", other.master())) << "a group of another mixer";
  // Neither refused SetFloat touched the level, which is still the initial 0 dB.
  ASSERT_TRUE(mixer.GetFloat("sound", v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(mixer.ExposedParameters(), (std::vector<std::string>{"main", "music", "sound"}));
}

TEST_F(GameLayoutTest, LevelsAreClampedToTheSliderRange) {
  mixer.SetFloat("music", 50.0f);
  float v = 0.0f;
  mixer.GetFloat("music", v);
  EXPECT_EQ(v, AudioMixer::kMaxDb);
  mixer.SetFloat("music", -500.0f);
  mixer.GetFloat("music", v);
  EXPECT_EQ(v, AudioMixer::kMinDb);
  EXPECT_EQ(music->EffectiveGain(), 0.0f);
}

TEST_F(GameLayoutTest, FindsGroupsByPathBelowTheMasterInOrder) {
  AudioMixerGroup* voices = mixer.AddGroup("voices", sound);
  EXPECT_EQ(voices->path(), "Master/sound/voices");
  EXPECT_EQ(mixer.FindMatchingGroups("music"), std::vector<AudioMixerGroup*>{music});
  EXPECT_EQ(mixer.FindMatchingGroups("sound"), (std::vector<AudioMixerGroup*>{sound, voices}));
  EXPECT_EQ(mixer.FindMatchingGroups("sound/voices"), std::vector<AudioMixerGroup*>{voices});
  // The master itself, music, sound and voices.
  EXPECT_EQ(mixer.FindMatchingGroups("Master").size(), 4u);
  EXPECT_TRUE(mixer.FindMatchingGroups("radio").empty());
  mixer.SetFloat("sound", -80.0f);
  EXPECT_EQ(voices->EffectiveGain(), 0.0f) << "a muted parent mutes its sub-groups";
}

}  // namespace
}  // namespace engine
