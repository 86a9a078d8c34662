#include "content/humanoid/HumanoidLook.h"

namespace content {

namespace {

// The group colour is the shirt, so a crowd reads at a glance.
const HumanoidPalette kPalettes[HumanoidLooks::kCount] = {
    // player: teal jacket, jeans
    {{0.86f, 0.68f, 0.52f},
     {0.18f, 0.11f, 0.06f},
     {0.08f, 0.55f, 0.58f},
     {0.08f, 0.55f, 0.58f},
     {0.17f, 0.26f, 0.48f},
     {0.12f, 0.09f, 0.07f},
     {0, 0, 0},
     Headgear::None},
    // rednecks: red shirt, denim, red cap
    {{0.90f, 0.66f, 0.50f},
     {0.55f, 0.35f, 0.15f},
     {0.78f, 0.12f, 0.10f},
     {0.90f, 0.66f, 0.50f},
     {0.30f, 0.36f, 0.52f},
     {0.35f, 0.22f, 0.10f},
     {0.70f, 0.10f, 0.08f},
     Headgear::Cap},
    // police: blue uniform, peaked cap
    {{0.80f, 0.60f, 0.46f},
     {0.10f, 0.08f, 0.06f},
     {0.16f, 0.28f, 0.68f},
     {0.16f, 0.28f, 0.68f},
     {0.07f, 0.09f, 0.24f},
     {0.05f, 0.05f, 0.05f},
     {0.06f, 0.08f, 0.22f},
     Headgear::PoliceCap},
    // thugs: yellow vest, dark trousers, bandana
    {{0.62f, 0.44f, 0.30f},
     {0.05f, 0.04f, 0.03f},
     {0.92f, 0.78f, 0.10f},
     {0.62f, 0.44f, 0.30f},
     {0.18f, 0.18f, 0.19f},
     {0.90f, 0.90f, 0.88f},
     {0.95f, 0.80f, 0.12f},
     Headgear::Bandana},
    // soldiers: green fatigues, helmet
    {{0.76f, 0.56f, 0.42f},
     {0.20f, 0.14f, 0.08f},
     {0.26f, 0.38f, 0.16f},
     {0.26f, 0.38f, 0.16f},
     {0.32f, 0.36f, 0.20f},
     {0.10f, 0.09f, 0.07f},
     {0.22f, 0.32f, 0.13f},
     Headgear::Helmet},
    // civilians: grey shirt, brown trousers
    {{0.92f, 0.74f, 0.60f},
     {0.40f, 0.30f, 0.20f},
     {0.60f, 0.61f, 0.63f},
     {0.92f, 0.74f, 0.60f},
     {0.36f, 0.32f, 0.27f},
     {0.25f, 0.18f, 0.12f},
     {0, 0, 0},
     Headgear::None},
    // bandits: purple, beanie
    {{0.70f, 0.50f, 0.36f},
     {0.08f, 0.06f, 0.05f},
     {0.46f, 0.16f, 0.56f},
     {0.46f, 0.16f, 0.56f},
     {0.14f, 0.10f, 0.20f},
     {0.08f, 0.07f, 0.07f},
     {0.36f, 0.10f, 0.44f},
     Headgear::Beanie},
    // mafia: black suit, fedora
    {{0.88f, 0.70f, 0.56f},
     {0.06f, 0.05f, 0.05f},
     {0.07f, 0.07f, 0.08f},
     {0.07f, 0.07f, 0.08f},
     {0.07f, 0.07f, 0.08f},
     {0.03f, 0.03f, 0.03f},
     {0.05f, 0.05f, 0.05f},
     Headgear::Fedora},
};

const char* const kNames[HumanoidLooks::kCount] = {"player",   "rednecks",  "police",  "thugs",
                                                   "soldiers", "civilians", "bandits", "mafia"};

}  // namespace

const HumanoidPalette& HumanoidLooks::Palette(HumanoidLook look) {
  int i = static_cast<int>(look);
  return kPalettes[(i >= 0 && i < kCount) ? i : static_cast<int>(HumanoidLook::Civilians)];
}

std::string_view HumanoidLooks::Name(HumanoidLook look) {
  int i = static_cast<int>(look);
  return (i >= 0 && i < kCount) ? kNames[i] : "civilians";
}

HumanoidLook HumanoidLooks::ForRoleType(int roleType) {
  if (roleType < 0 || roleType >= kCount) return HumanoidLook::Civilians;
  return static_cast<HumanoidLook>(roleType);
}

}  // namespace content
