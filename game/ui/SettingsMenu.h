#pragma once
#include <string>

namespace engine {
class AudioMixer;
}

namespace game {

class UImanage;
class UserData;

// The settings page: each slider takes effect at once and (but for the main volume and the
// camera distance) is kept in the saved progress, which the next save writes; InitGameSet puts
// the kept values back at start. The volumes are the mixer's levels in dB.
class SettingsMenu {
 public:
  static void ControlMainVolume(float v);
  static void ControlBgmVolume(UImanage& ui, UserData& d);
  static void ControlSoundVolume(UImanage& ui, UserData& d);
  static void SetViewDistance(UImanage& ui, UserData& d);
  static void SetScreenSpeed(UImanage& ui, UserData& d);
  // The engine's quality level (0..2; other numbers are clamped) and the kept value.
  static void SetQuality(UImanage& ui, UserData& d, int index);
  static void SetCamera(UImanage& ui);
  static void InitGameSet(UImanage& ui, const UserData& d);
  // The chosen language ("中文" or "English"; anything else is refused, false), kept under its
  // own key.
  static bool SetLanguage(UImanage& ui, UserData& d, const std::string& language);

  // The game's mixer parameter in dB, or NaN without the mixer or the parameter.
  static float MixerLevel(const char* parameter);
};

}  // namespace game
