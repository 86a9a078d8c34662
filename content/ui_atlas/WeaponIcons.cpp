/*
 * Draws the weapon pictures as flat shapes on 128 by 128 pixel canvases and lists them with their
 * names. Each weapon function places its shapes by literal coordinates, and later shapes cover
 * earlier ones, so the order of statements is the layering: grips and guards first, bodies over
 * their joints, small details on top. The rim comes last, as it surrounds what has been drawn by
 * then. After changing a stroke, raise UiAtlasCache::kPictureVersion, or a device with cached
 * pictures keeps showing the old ones.
 */
#include <cmath>

#include "content/ui_atlas/UiIcons.h"

namespace content {

namespace {

using namespace palette;
using P = IconPainter;


// A trigger and its guard below a slide or receiver, the guard's front at x.
void TriggerGuard(P& p, float x, float y) {
  // The guard spans x - 20 to x + 2 and hangs 12 below y. Glock passes (74, 58), which puts it
  // between x 54 and 76 with its lowest point at y 70, and the trigger inside from (65, 59) to
  // (66, 66). Call it before drawing the body, whose lower edge then hides the upper ends of the
  // strokes.
  p.Line({x - 20, y}, {x - 18, y + 12}, 3, kSteel);
  p.Line({x - 18, y + 12}, {x, y + 11}, 3, kSteel);
  p.Line({x, y + 11}, {x + 2, y}, 3, kSteel);
  p.Line({x - 9, y + 1}, {x - 8, y + 8}, 3, kSteelLight);
}

// A stroke that widens from wa at a to wb at b, round at b (bats, handles).
void Taper(P& p, glm::vec2 a, glm::vec2 b, float wa, float wb, glm::vec4 c) {
  // u points along the stroke and n is u turned by a quarter, so stepping half a width along n to
  // both sides gives the four corners. The circles round both ends: the baseball bat's widths 7
  // and 21 give radii 3.5 and 10.5. a and b must differ, because normalize divides by their
  // distance.
  const glm::vec2 u = glm::normalize(b - a), n(-u.y, u.x);
  p.Polygon({a + n * wa * 0.5f, b + n * wb * 0.5f, b - n * wb * 0.5f, a - n * wa * 0.5f}, c);
  p.Circle(b, wb * 0.5f, c);
  p.Circle(a, wa * 0.5f, c);
}

// Has to be the last call of a picture: a shape drawn after it would get no rim and could cover
// the one already there.
void Finish(P& p) { p.Outline(3.0f, {1.0f, 1.0f, 1.0f, 0.95f}); }

void Glock(P& p) {
  p.Polygon({{34, 58}, {56, 58}, {50, 96}, {28, 94}}, kSteel);
  TriggerGuard(p, 74, 58);
  p.RoundRect(26, 40, 76, 17, 3, kSteel);
  // Spans y 55 to 61 and so closes the one-pixel gap between the slide, which ends at 57, and the
  // grip, which starts at 58.
  p.Rect(30, 55, 62, 6, kSteelLight);
  for (float x : {32.0f, 36.0f, 40.0f}) p.Line({x, 43}, {x, 53}, 1.5f, kSteelLight);
  p.Rect(94, 36, 4, 4, kSteel);
  p.Rect(30, 36, 6, 4, kSteel);
  p.Rect(102, 44, 4, 8, kSteelLight);
  Finish(p);
}

void Magnum(P& p) {
  p.Polygon({{34, 58}, {48, 62}, {44, 96}, {28, 94}, {24, 80}}, kWood);
  TriggerGuard(p, 68, 62);
  p.Polygon({{34, 40}, {62, 40}, {62, 64}, {44, 66}, {36, 58}}, Shade(kSilver, 0.8f));
  p.Rect(60, 42, 52, 10, kSilver);
  p.Rect(60, 51, 40, 6, Shade(kSilver, 0.9f));
  p.Rect(106, 37, 4, 5, kSilver);
  p.Polygon({{30, 42}, {36, 33}, {42, 41}}, kSteel);
  p.RoundRect(40, 41, 24, 21, 4, kSteelLight);
  // The round ends add 0.75 on each side, so the lines reach from x 42.25 to 61.75 and stay inside
  // the cylinder's 40 to 64.
  for (float y : {47.0f, 53.0f, 58.0f}) p.Line({43, y}, {61, y}, 1.5f, kSteel);
  Finish(p);
}

void DesertEagle(P& p) {
  p.Polygon({{30, 60}, {56, 60}, {52, 102}, {26, 100}}, kSteel);
  p.Polygon({{33, 66}, {52, 66}, {49, 96}, {31, 94}}, Shade(kSteelLight, 0.8f));
  TriggerGuard(p, 78, 60);
  p.Rect(28, 56, 68, 7, kSteel);
  p.Polygon({{18, 36}, {104, 36}, {112, 43}, {112, 58}, {18, 58}}, kSilver);
  p.Line({24, 50}, {108, 50}, 1.5f, kSteelLight);
  for (float x : {24.0f, 28.0f, 32.0f, 36.0f}) p.Line({x, 40}, {x, 47}, 1.5f, kSteelLight);
  p.Rect(100, 32, 4, 4, kSteel);
  Finish(p);
}

void Uzi(P& p) {
  // Three strokes sharing end points make the folded stock, their round ends closing the corners.
  // The open side at x 24 disappears under the receiver, which starts at x 22.
  p.Line({24, 44}, {6, 44}, 3, kSteelLight);
  p.Line({6, 44}, {6, 60}, 3, kSteelLight);
  p.Line({6, 60}, {24, 60}, 3, kSteelLight);
  p.Polygon({{52, 62}, {67, 62}, {67, 106}, {52, 106}}, kSteel);
  p.Rect(50, 104, 19, 6, kSteelLight);
  TriggerGuard(p, 86, 62);
  p.RoundRect(22, 40, 78, 23, 3, kSteel);
  p.Rect(26, 44, 56, 3, kSteelLight);
  p.Rect(94, 44, 7, 13, kSteelLight);
  p.Rect(100, 47, 14, 7, kSteel);
  p.Circle({40, 38}, 3.5f, kSteelLight);
  Finish(p);
}

void Blaster(P& p) {
  const glm::vec4 body{0.30f, 0.34f, 0.48f, 1.0f};
  p.Polygon({{36, 58}, {54, 58}, {48, 96}, {30, 94}}, body);
  TriggerGuard(p, 72, 58);
  p.Polygon({{40, 40}, {50, 26}, {60, 40}}, kBlue);
  p.Polygon({{66, 40}, {73, 29}, {82, 40}}, kBlue);
  // Drawn after the two fins so that it covers their bases: they end at y 40, and the body begins
  // at 38.
  p.RoundRect(22, 38, 74, 23, 10, body);
  p.RoundRect(54, 44, 28, 10, 4, kCyan);
  p.Polygon({{92, 42}, {108, 44}, {108, 55}, {92, 57}}, kSteelLight);
  // The translucent disc goes first and the opaque core over it, leaving a glow 5 pixels wide; the
  // other way round, the glow would tint the core.
  p.Circle({110, 49.5f}, 11, Alpha(kCyan, 0.35f));
  p.Circle({110, 49.5f}, 6, kCyan);
  Finish(p);
}

void Ak47(P& p) {
  p.Polygon({{3, 48}, {30, 46}, {30, 58}, {8, 71}, {3, 69}}, kWood);
  p.Polygon({{40, 56}, {50, 56}, {46, 77}, {36, 75}}, kWoodDark);
  p.Polygon({{56, 56}, {68, 56}, {75, 73}, {82, 88}, {70, 93}, {63, 79}}, {0.62f, 0.30f, 0.10f, 1.0f});
  TriggerGuard(p, 58, 56);
  // Its lower edge at y 57 overlaps the grip and magazine, which start at 56, so no seam shows
  // between them.
  p.Rect(30, 44, 46, 13, kSteel);
  p.Rect(76, 40, 30, 4, kSteel);
  p.Polygon({{76, 45}, {99, 46}, {99, 55}, {76, 57}}, kWood);
  p.Rect(98, 47, 25, 4, kSteel);
  p.Polygon({{112, 47}, {115, 39}, {118, 47}}, kSteel);
  p.Rect(44, 40, 6, 4, kSteel);
  Finish(p);
}

void M4a1(P& p) {
  p.Polygon({{3, 46}, {24, 44}, {24, 60}, {5, 64}}, kSteel);
  p.Rect(22, 48, 12, 6, kSteelLight);
  p.Polygon({{40, 56}, {50, 56}, {46, 77}, {36, 75}}, kSteel);
  p.Polygon({{56, 56}, {67, 56}, {71, 85}, {60, 87}}, kSteel);
  TriggerGuard(p, 56, 56);
  p.Rect(32, 42, 46, 15, kSteel);
  p.Rect(36, 36, 38, 4, kSteel);
  p.Rect(40, 33, 4, 5, kSteel);
  p.Rect(66, 33, 4, 5, kSteel);
  p.RoundRect(78, 43, 28, 13, 3, kSteelLight);
  for (float x : {84.0f, 91.0f, 98.0f}) p.Line({x, 46}, {x, 53}, 2, kSteel);
  p.Polygon({{100, 43}, {103, 33}, {106, 33}, {106, 43}}, kSteel);
  p.Rect(106, 47, 17, 4, kSteel);
  Finish(p);
}

void WoodStockShotgun(P& p) {
  p.Polygon({{2, 50}, {36, 46}, {36, 57}, {4, 69}}, kWood);
  p.Polygon({{27, 54}, {37, 54}, {33, 67}, {24, 65}}, kWood);
  TriggerGuard(p, 54, 56);
  p.Rect(34, 44, 28, 13, kSteel);
  p.Rect(62, 45, 61, 5, kSteel);
  // The tube below starts at y 51 while this barrel ends at 50; the open row keeps the two apart
  // to the eye.
  p.Rect(62, 51, 50, 4, kSteelLight);
  p.RoundRect(70, 48, 28, 10, 3, kWoodDark);
  for (float x : {76.0f, 82.0f, 88.0f}) p.Line({x, 50}, {x, 56}, 1.5f, kWood);
  Finish(p);
}

void SawnOff(P& p) {
  p.Polygon({{18, 45}, {38, 42}, {40, 56}, {28, 72}, {13, 67}}, kWood);
  TriggerGuard(p, 50, 56);
  p.Rect(36, 40, 15, 17, kSteelLight);
  p.Rect(50, 41, 52, 7, kSteel);
  p.Rect(50, 49, 52, 7, kSteel);
  // The barrels cover y 41 to 48 and 49 to 56. A line of width 1 centred on 48.5 fills exactly the
  // row between them.
  p.Line({51, 48.5f}, {101, 48.5f}, 1, kSteelLight);
  p.RoundRect(56, 53, 26, 8, 3, kWood);
  p.Polygon({{34, 40}, {38, 34}, {42, 40}}, kSteel);
  Finish(p);
}

void TacticalShotgun(P& p) {
  p.Line({6, 40}, {32, 40}, 3, kSteelLight);
  p.Line({6, 40}, {6, 58}, 3, kSteelLight);
  p.Line({6, 58}, {14, 52}, 3, kSteelLight);
  p.Polygon({{36, 56}, {48, 56}, {44, 79}, {32, 77}}, kSteel);
  TriggerGuard(p, 60, 56);
  p.Rect(30, 42, 32, 15, kSteel);
  p.RoundRect(60, 41, 60, 9, 2, kSteel);
  // Gives six holes, at x 66, 74, 82, 90, 98 and 106; 114 fails the test, which keeps the last one
  // clear of the shroud's end at 120.
  for (float x = 66; x < 114; x += 8) p.Circle({x, 45.5f}, 2, kSteelLight);
  p.Rect(60, 51, 46, 4, kSteel);
  p.RoundRect(66, 50, 28, 11, 3, kSteelLight);
  for (float x : {71.0f, 77.0f, 83.0f, 89.0f}) p.Line({x, 52}, {x, 59}, 1.5f, kSteel);
  Finish(p);
}

void Pkm(P& p) {
  // The second contour turns against the first, so the windings cancel inside it and the stock
  // gets a hole. Listing its points in the other direction would fill the hole.
  p.Fill({{{2, 46}, {28, 44}, {28, 60}, {2, 65}}, {{8, 51}, {8, 59}, {22, 56}, {22, 49}}}, kWoodDark);
  p.Polygon({{30, 56}, {39, 56}, {35, 75}, {26, 73}}, kWoodDark);
  p.Line({100, 50}, {90, 82}, 3, kSteelLight);
  p.Line({100, 50}, {112, 82}, 3, kSteelLight);
  p.RoundRect(44, 56, 24, 21, 3, kOlive);
  p.Line({47, 62}, {65, 62}, 1.5f, Shade(kOlive, 0.7f));
  p.Rect(28, 42, 46, 15, kSteel);
  p.Line({78, 42}, {84, 34}, 3, kSteel);
  p.Line({84, 34}, {96, 34}, 3, kSteel);
  p.Rect(74, 45, 46, 5, kSteel);
  p.Rect(116, 43, 8, 9, kSteelLight);
  Finish(p);
}

void GrenadeLauncher(P& p) {
  p.Polygon({{4, 44}, {25, 42}, {25, 56}, {6, 65}}, kSteel);
  p.Polygon({{30, 54}, {41, 54}, {37, 77}, {26, 75}}, kSteel);
  p.Rect(24, 40, 24, 15, kSteel);
  p.Rect(92, 54, 9, 18, kSteel);
  p.RoundRect(46, 34, 36, 33, 7, kOlive);
  // The grooves lie 8.5 apart around 50.5, the middle of the drum's y range of 34 to 67.
  for (float y : {42.0f, 50.5f, 59.0f}) p.Line({50, y}, {78, y}, 2.5f, Shade(kOlive, 0.65f));
  p.RoundRect(80, 39, 40, 16, 3, kSteel);
  p.Rect(116, 36, 7, 22, kSteelLight);
  Finish(p);
}

void LaserGun(P& p) {
  const glm::vec4 shell{0.86f, 0.88f, 0.93f, 1.0f};
  p.Polygon({{40, 56}, {53, 56}, {49, 79}, {36, 77}}, kSteel);
  p.RoundRect(44, 31, 32, 8, 3, kSteel);
  p.Polygon({{8, 46}, {30, 40}, {84, 40}, {93, 46}, {93, 57}, {30, 59}, {8, 59}}, shell);
  p.Rect(32, 47, 56, 4, kCyan);
  p.Rect(92, 44, 11, 11, kSteel);
  // A wide, faint stroke under a narrow, opaque one: 10 against 4 leaves 3 pixels of glow on each
  // side of the beam.
  p.Line({104, 49.5f}, {124, 49.5f}, 10, Alpha(kCyan, 0.3f));
  p.Line({104, 49.5f}, {124, 49.5f}, 4, kCyan);
  Finish(p);
}

void Railgun(P& p) {
  p.Polygon({{28, 60}, {41, 60}, {37, 83}, {24, 81}}, kSteel);
  p.RoundRect(10, 39, 42, 23, 5, kSteel);
  p.Circle({30, 50.5f}, 6, kCyan);
  // The beam runs at y 50.5, midway between the rails' inner edges at 45 and 56; if a rail moves,
  // this has to follow.
  p.Line({52, 50.5f}, {121, 50.5f}, 6, Alpha(kCyan, 0.35f));
  p.Line({52, 50.5f}, {121, 50.5f}, 2.5f, kCyan);
  p.Rect(48, 40, 74, 5, kSteelLight);
  p.Rect(48, 56, 74, 5, kSteelLight);
  // Five coils, at x 56, 69, 82, 95 and 108, each reaching 3 pixels beyond the rails above and
  // below.
  for (float x = 56; x < 116; x += 13) p.RoundRect(x, 37, 6, 27, 2, kBlue);
  Finish(p);
}

void Bazooka(P& p) {
  p.Rect(40, 57, 9, 17, kSteel);
  p.Rect(72, 57, 9, 15, kSteel);
  p.RoundRect(6, 42, 112, 17, 6, kOlive);
  p.Polygon({{106, 38}, {124, 35}, {124, 66}, {106, 63}}, Shade(kOlive, 0.8f));
  p.Polygon({{2, 39}, {12, 42}, {12, 59}, {2, 62}}, Shade(kOlive, 0.6f));
  // The bands repeat the tube's top of 42 and height of 17, so they must change together with it.
  for (float x : {30.0f, 92.0f}) p.Rect(x, 42, 4, 17, Shade(kOlive, 0.6f));
  p.Rect(52, 33, 14, 10, kSteel);
  p.Circle({63, 38}, 3, kSteelLight);
  Finish(p);
}

void FlareGun(P& p) {
  p.Polygon({{30, 60}, {50, 60}, {44, 98}, {25, 96}}, kSteel);
  TriggerGuard(p, 62, 62);
  p.Rect(28, 58, 42, 8, Shade(kOrange, 0.85f));
  p.RoundRect(36, 32, 72, 31, 6, kOrange);
  p.Line({40, 47.5f}, {104, 47.5f}, 1.5f, Shade(kOrange, 0.7f));
  p.RoundRect(102, 31, 20, 33, 4, Shade(kOrange, 0.75f));
  // The first element spells out its type so that the list's element type can be deduced. The four
  // bores sit around (112, 47.5), the centre of the muzzle block.
  for (glm::vec2 c : {glm::vec2{108, 40}, {116, 40}, {108, 55}, {116, 55}}) p.Circle(c, 3.2f, {0.25f, 0.12f, 0.04f, 1.0f});
  p.Polygon({{30, 34}, {36, 28}, {40, 34}}, kSteel);
  Finish(p);
}

void Minigun(P& p) {
  p.Polygon({{36, 64}, {49, 64}, {43, 93}, {30, 93}}, kBrass);
  for (float y = 70; y < 92; y += 5) p.Line({36, y}, {46, y}, 1.2f, Shade(kBrass, 0.7f));
  p.Polygon({{19, 48}, {28, 44}, {28, 71}, {15, 73}}, kSteel);
  // The barrels start at x 60, under the housing drawn later, which ends at 64; 5 high at steps of
  // 8, they leave gaps of 3.
  for (float y : {38.0f, 46.0f, 54.0f}) p.Rect(60, y, 60, 5, kSteel);
  p.RoundRect(68, 34, 6, 29, 2, kSteelLight);
  p.RoundRect(100, 34, 6, 29, 2, kSteelLight);
  p.RoundRect(26, 33, 38, 32, 8, kSteelLight);
  p.Line({34, 32}, {34, 23}, 3.5f, kSteel);
  p.Line({34, 23}, {56, 23}, 3.5f, kSteel);
  p.Line({56, 23}, {56, 32}, 3.5f, kSteel);
  Finish(p);
}

void Tonfa(P& p) {
  p.Line({36, 62}, {36, 88}, 11, kSteel);
  p.Circle({36, 90}, 7, kSteel);
  p.Line({10, 58}, {118, 58}, 12, kSteel);
  // Same axis and width as the shaft, so both round ends coincide at x 124. The light piece at the
  // other end starts at 12 instead of 10, which leaves a dark edge there.
  p.Line({98, 58}, {118, 58}, 12, kSteelLight);
  p.Line({12, 58}, {20, 58}, 12, kSteelLight);
  Finish(p);
}

void BaseballBat(P& p) {
  Taper(p, {20, 104}, {108, 22}, 7, 21, kWood);
  p.Line({22, 102}, {40, 85}, 9, kSteel);
  p.Ellipse({16, 108}, {7, 7}, kWoodDark);
  Finish(p);
}

void ButterflyKnife(P& p) {
  p.Line({56, 62}, {10, 38}, 11, kSteel);
  p.Line({56, 62}, {10, 88}, 11, kSteel);
  for (float t : {0.3f, 0.6f}) {
    // The end points repeat those of the handle strokes, so the rivets stay on the handles only if
    // both change together. At t 0.3 they land on (42.2, 54.8) and (42.2, 69.8).
    p.Circle(glm::mix(glm::vec2(56, 62), glm::vec2(10, 38), t), 2.2f, kSteelLight);
    p.Circle(glm::mix(glm::vec2(56, 62), glm::vec2(10, 88), t), 2.2f, kSteelLight);
  }
  p.Polygon({{56, 57}, {120, 50}, {110, 62}, {56, 67}}, kSilver);
  p.Line({60, 62}, {110, 57}, 1.2f, Shade(kSilver, 0.75f));
  // The pivot comes last because it covers the spot where both handles and the blade meet.
  p.Circle({56, 62}, 4.5f, kSteelLight);
  Finish(p);
}

void Crowbar(P& p) {
  p.Line({30, 104}, {92, 28}, 8, kRed);
  // The hook at the top: an arc around (100, 28).
  glm::vec2 prev(92, 28);
  for (int i = 1; i <= 8; ++i) {
    // The angle falls from half a turn by 1.15 * 180 = 207 degrees in eight steps. The sine is
    // negated because y grows downward, which takes the hook over the top; the last point is about
    // (108, 32.1). Each stroke starts where the previous one ended, and the round ends hide the
    // kinks.
    const float a = 3.14159f - 3.14159f * 1.15f * static_cast<float>(i) / 8.0f;
    const glm::vec2 q = glm::vec2(100, 28) + glm::vec2(std::cos(a), -std::sin(a)) * 9.0f;
    p.Line(prev, q, 8, kRed);
    prev = q;
  }
  p.Line({30, 104}, {14, 98}, 8, kRed);
  p.Polygon({{10, 94}, {4, 96}, {8, 102}}, kSteelLight);
  Finish(p);
}

void Niblick(P& p) {
  p.Line({26, 10}, {88, 102}, 4.5f, kSilver);
  p.Line({26, 10}, {38, 28}, 8, kSteel);
  p.Polygon({{84, 98}, {114, 104}, {116, 116}, {80, 114}}, kSilver);
  p.Line({86, 108}, {112, 111}, 1.2f, Shade(kSilver, 0.7f));
  Finish(p);
}

void HuntingKnife(P& p) {
  p.RoundRect(4, 51, 42, 19, 8, kWoodDark);
  for (float x : {14.0f, 26.0f, 38.0f}) p.Circle({x, 60.5f}, 2, kSilver);
  p.Rect(44, 42, 8, 37, kSteel);
  p.Polygon({{52, 52}, {110, 50}, {124, 57}, {106, 68}, {52, 69}}, kSilver);
  // Six teeth, starting at x 62 to 92. The step equals the tooth width of 6, so they touch, and
  // their bases at y 52 lie within the blade.
  for (float x = 62; x < 96; x += 6) p.Polygon({{x, 52}, {x + 3, 47}, {x + 6, 52}}, kSilver);
  p.Line({56, 60}, {116, 58}, 1.2f, Shade(kSilver, 0.75f));
  Finish(p);
}

void FireAxe(P& p) {
  p.Line({22, 116}, {84, 22}, 8, kWood);
  p.Polygon({{74, 12}, {90, 22}, {114, 10}, {120, 44}, {96, 42}, {82, 34}}, kRed);
  // Retraces the head's front edge as the bright cutting edge, so its end points must match those
  // two corners of the polygon.
  p.Line({114, 10}, {120, 44}, 4, kSilver);
  p.Polygon({{78, 20}, {60, 8}, {72, 30}}, kRed);
  Finish(p);
}

void Fist(P& p) {
  const glm::vec4 dark = Shade(kSkin, 0.78f);
  p.Rect(44, 92, 42, 22, dark);
  p.RoundRect(28, 50, 74, 48, 14, kSkin);
  // Four fingers of 18.5 make 74, exactly the palm's width, with left edges at 28, 46.5, 65 and
  // 83.5. They reach down to y 60, past the palm's top at 50, and so merge with it.
  for (int k = 0; k < 4; ++k) p.RoundRect(28.0f + 18.5f * k, 30, 18.5f, 30, 8, kSkin);
  // Starts at 1 because only the three inner borders need a line; without them the fingers would
  // be one patch of colour.
  for (int k = 1; k < 4; ++k) p.Line({28.0f + 18.5f * k, 34}, {28.0f + 18.5f * k, 56}, 1.8f, dark);
  p.RoundRect(32, 62, 50, 17, 8, Shade(kSkin, 0.9f));
  p.Line({36, 70}, {76, 70}, 1.5f, dark);
  // Uses its own brown rim in place of the near-white one from Finish.
  p.Outline(3.0f, {0.35f, 0.2f, 0.1f, 1.0f});
}

}  // namespace

std::vector<IconDef> WeaponIcons() {
  // The names become the picture names in the atlas and are hashed into the cache key, so spelling
  // and case count, as in "polise bat". Entry order carries over to the atlas. No border is given,
  // so the zero default of IconDef applies.
  return {
      {"glock", 128, 128, Glock},
      {"Magnum", 128, 128, Magnum},
      {"desert eagle", 128, 128, DesertEagle},
      {"uzi", 128, 128, Uzi},
      {"blaster", 128, 128, Blaster},
      {"ak47", 128, 128, Ak47},
      {"M4A1", 128, 128, M4a1},
      {"shotgun with wooden stock", 128, 128, WoodStockShotgun},
      {"shotgun", 128, 128, SawnOff},
      {"tactical shotgun", 128, 128, TacticalShotgun},
      {"PKM", 128, 128, Pkm},
      {"launcher", 128, 128, GrenadeLauncher},
      {"laser gun", 128, 128, LaserGun},
      {"railgun", 128, 128, Railgun},
      {"bazooka", 128, 128, Bazooka},
      {"4x flare-gun", 128, 128, FlareGun},
      {"minigun", 128, 128, Minigun},
      {"polise bat", 128, 128, Tonfa},
      {"baseball-bat", 128, 128, BaseballBat},
      {"butterfly knife", 128, 128, ButterflyKnife},
      {"crowbar", 128, 128, Crowbar},
      {"niblick", 128, 128, Niblick},
      {"hunting knife", 128, 128, HuntingKnife},
      {"fire axe", 128, 128, FireAxe},
      {"fist", 128, 128, Fist},
  };
}

}  // namespace content
