/*
 * Draws the action and status pictures of the UI atlas from simple shapes, one function to a
 * picture. Each function gets a painter and lays shapes over one another in canvas pixels, with y
 * running down, so a later shape covers an earlier one. The outline comes last because it follows
 * the alpha painted so far and goes beneath it. ActionIcons() ties each function to a name and a
 * canvas size; the coordinates are written for that size, so the two change together.
 */
#include <cmath>

#include "content/ui_atlas/UiIcons.h"

namespace content {

namespace {

using namespace palette;
using P = IconPainter;

constexpr float kPi = 3.14159265f;

// The rim of the 128 pixel icons. It has to be the last call: a shape painted after it would get
// no rim and would cover its neighbours' rims. The 64 pixel icons call Outline themselves with a
// thinner 2.
void Finish(P& p) { p.Outline(3.5f, kShadow); }

// A chevron pointing up with its tip at `tip`, `w` wide and `t` thick.
void ChevronUp(P& p, glm::vec2 tip, float w, float t, glm::vec4 c) {
  // The arms drop as far as they spread, so they run at 45 degrees. Climb's first chevron, tip
  // (64, 14), w 80 and t 20, has its outer ends at (24, 54) and (104, 54) and its notch at (64,
  // 34).
  const float h = w * 0.5f;
  p.Polygon({tip, {tip.x + h, tip.y + h}, {tip.x + h - t, tip.y + h + t * 0.2f}, {tip.x, tip.y + t},
             {tip.x - h + t, tip.y + h + t * 0.2f}, {tip.x - h, tip.y + h}},
            c);
}

// ChevronUp turned over: `tip` is now the lowest point and the body lies above it. With w 80 and t
// 20 a tip at y 74 covers y 30 to 74.
void ChevronDown(P& p, glm::vec2 tip, float w, float t, glm::vec4 c) {
  const float h = w * 0.5f;
  p.Polygon({tip, {tip.x - h, tip.y - h}, {tip.x - h + t, tip.y - h - t * 0.2f}, {tip.x, tip.y - t},
             {tip.x + h - t, tip.y - h - t * 0.2f}, {tip.x + h, tip.y - h}},
            c);
}

// Here `h` is half the height, not the full span that `w` is in the other two. Sprint's 38 reaches
// from y 26 to 102 around a tip at y 64.
void ChevronRight(P& p, glm::vec2 tip, float h, float t, glm::vec4 c) {
  p.Polygon({tip, {tip.x - h, tip.y + h}, {tip.x - h - t * 0.2f, tip.y + h - t}, {tip.x - t, tip.y},
             {tip.x - h - t * 0.2f, tip.y - h + t}, {tip.x - h, tip.y - h}},
            c);
}

// A star of n points between two radii, first point straight up.
IconPainter::Contour Star(glm::vec2 c, int n, float outer, float inner) {
  IconPainter::Contour s;
  for (int i = 0; i < n * 2; ++i) {
    // With y running down, minus a quarter turn is straight up. Points follow every pi / n, outer
    // and inner by turns: n = 5 gives ten points 36 degrees apart.
    const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(n);
    const float r = i % 2 == 0 ? outer : inner;
    s.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return s;
}

// A car from the side, wheels at the bottom of the box (x0..x0+100, bottom y).
void Car(P& p, float x0, float bottom, glm::vec4 c) {
  // The cabin goes first and the body over its foot; the windows and the hubs come after what they
  // darken. The roof is 46 above `bottom`, and the wheels reach 2 below it.
  p.Polygon({{x0 + 22, bottom - 26}, {x0 + 34, bottom - 46}, {x0 + 70, bottom - 46}, {x0 + 84, bottom - 26}}, c);
  p.RoundRect(x0, bottom - 30, 100, 22, 8, c);
  p.Polygon({{x0 + 30, bottom - 28}, {x0 + 38, bottom - 41}, {x0 + 50, bottom - 41}, {x0 + 50, bottom - 28}}, kShadow);
  p.Polygon({{x0 + 55, bottom - 28}, {x0 + 55, bottom - 41}, {x0 + 68, bottom - 41}, {x0 + 77, bottom - 28}}, kShadow);
  for (float wx : {x0 + 24.0f, x0 + 76.0f}) {
    p.Circle({wx, bottom - 8}, 10, c);
    p.Circle({wx, bottom - 8}, 5, kShadow);
  }
}

void Jump(P& p) {
  p.Polygon({{64, 12}, {102, 52}, {78, 52}, {78, 88}, {50, 88}, {50, 52}, {26, 52}}, kWhite);
  p.RoundRect(22, 100, 84, 9, 4, kWhite);
  Finish(p);
}

void Sprint(P& p) {
  ChevronRight(p, {72, 64}, 38, 18, kWhite);
  ChevronRight(p, {108, 64}, 38, 18, kWhite);
  for (float y : {44.0f, 64.0f, 84.0f}) p.Line({10, y}, {24, y}, 5, {1, 1, 1, 0.8f});
  Finish(p);
}

void Kick(P& p) {
  p.Polygon({{30, 12}, {56, 12}, {60, 66}, {98, 72}, {110, 86}, {106, 100}, {42, 100}, {30, 90}}, kWhite);
  p.Rect(34, 92, 74, 8, {0.8f, 0.8f, 0.85f, 1.0f});
  p.Line({112, 58}, {122, 48}, 5, kOrange);
  p.Line({116, 76}, {126, 74}, 5, kOrange);
  p.Line({104, 42}, {108, 30}, 5, kOrange);
  Finish(p);
}

// Both stars share centre and point count, so the smaller orange one leaves an even white border.
void Attack(P& p) {
  p.Polygon(Star({64, 64}, 8, 56, 26), kWhite);
  p.Polygon(Star({64, 64}, 8, 30, 14), kOrange);
  Finish(p);
}

void GetIn(P& p) {
  Car(p, 14, 116, kWhite);
  // The arrow's tip at y 66 stops 4 pixels above the car's roof, which is at 116 - 46 = 70.
  p.Polygon({{64, 66}, {88, 40}, {74, 40}, {74, 8}, {54, 8}, {54, 40}, {40, 40}}, {0.45f, 1.0f, 0.45f, 1.0f});
  Finish(p);
}

void GetOut(P& p) {
  Car(p, 4, 116, kWhite);
  // An arrow leaving the car up and to the right.
  const glm::vec2 from(70, 62), to(114, 16);
  // The shaft stops 14 short of the tip. Its round end has radius 6, so it stays inside the head;
  // drawn all the way to `to` it would blunt the point.
  p.Line(from, to - glm::normalize(to - from) * 14.0f, 12, {1.0f, 0.8f, 0.3f, 1.0f});
  p.Polygon({to, {to.x - 30, to.y + 4}, {to.x - 4, to.y + 30}}, {1.0f, 0.8f, 0.3f, 1.0f});
  Finish(p);
}

void Throttle(P& p) {
  const glm::vec4 green{0.55f, 1.0f, 0.55f, 1.0f};
  p.RoundRect(40, 30, 48, 84, 12, kWhite);
  // Five ribs, at y 46, 58, 70, 82 and 94; 106 is already outside the loop.
  for (float y = 46; y < 106; y += 12) p.Line({50, y}, {78, y}, 4, {0.55f, 0.6f, 0.6f, 1.0f});
  ChevronUp(p, {64, 4}, 40, 12, green);
  Finish(p);
}

void Brake(P& p) {
  const glm::vec4 red{1.0f, 0.45f, 0.4f, 1.0f};
  p.RoundRect(18, 44, 92, 60, 14, kWhite);
  for (float y = 58; y < 96; y += 12) p.Line({32, y}, {96, y}, 4, {0.55f, 0.6f, 0.6f, 1.0f});
  p.RoundRect(48, 14, 32, 22, 6, red);
  // The stem runs from y 32 to 46, overlapping both the red block (down to 36) and the pedal (from
  // 44), so no gap shows between them.
  p.Rect(60, 32, 8, 14, red);
  Finish(p);
}

void Fly(P& p) {
  for (float side : {-1.0f, 1.0f}) {
    // Mirrors a point about x = 64. One wing's outline thus runs the opposite way round, which is
    // harmless because the painter fills any nonzero winding.
    auto m = [side](float x, float y) { return glm::vec2(64 + side * x, y); };
    p.Polygon({m(6, 62), m(58, 24), m(56, 36), m(62, 38), m(56, 50), m(60, 54), m(50, 66), m(52, 72), m(30, 80)}, kWhite);
  }
  p.Circle({64, 46}, 9, kWhite);
  // The wings start 6 pixels from the middle on either side; this body, 14 wide, closes the gap.
  p.RoundRect(57, 56, 14, 40, 7, kWhite);
  Finish(p);
}

void Climb(P& p) {
  ChevronUp(p, {64, 14}, 80, 20, kWhite);
  ChevronUp(p, {64, 54}, 80, 20, kWhite);
  Finish(p);
}

// The tips sit lower than in Climb because these chevrons hang above their tips: together they
// cover y 30 to 114.
void Descend(P& p) {
  ChevronDown(p, {64, 74}, 80, 20, kWhite);
  ChevronDown(p, {64, 114}, 80, 20, kWhite);
  Finish(p);
}

void AircraftGun(P& p) {
  // The rounds stand 34 apart and their bases are 24 wide, which leaves 10 pixels between them for
  // the outlines of two neighbours.
  for (float x : {30.0f, 64.0f, 98.0f}) {
    p.RoundRect(x - 11, 50, 22, 60, 3, kBrass);
    p.Ellipse({x, 52}, {11, 26}, {0.85f, 0.55f, 0.25f, 1.0f});
    p.Rect(x - 11, 52, 22, 4, {0.7f, 0.5f, 0.2f, 1.0f});
    p.Rect(x - 12, 100, 24, 6, Shade(kBrass, 0.8f));
  }
  Finish(p);
}

void AircraftRocket(P& p) {
  // Flame and fins come before the body, which covers their inner edges.
  p.Polygon({{56, 92}, {64, 124}, {72, 92}}, kOrange);
  p.Polygon({{54, 72}, {34, 98}, {54, 92}}, kRed);
  p.Polygon({{74, 72}, {94, 98}, {74, 92}}, kRed);
  p.RoundRect(52, 30, 24, 64, 8, kWhite);
  // The nose's base is at y 38, where the body's 8 pixel corners end and it has its full width.
  p.Polygon({{52, 38}, {64, 6}, {76, 38}}, kRed);
  p.Rect(52, 56, 24, 5, {0.6f, 0.65f, 0.7f, 1.0f});
  Finish(p);
}

void Pause(P& p) {
  p.RoundRect(34, 24, 22, 80, 5, kWhite);
  p.RoundRect(72, 24, 22, 80, 5, kWhite);
  Finish(p);
}

void Close(P& p) {
  p.Line({30, 30}, {98, 98}, 18, kWhite);
  p.Line({98, 30}, {30, 98}, 18, kWhite);
  Finish(p);
}

void StarIcon(P& p) {
  // The centre is 2 below the canvas' middle because the lower points of a five-pointed star reach
  // down only about 24, against 30 upwards.
  p.Polygon(Star({32, 34}, 5, 30, 12), kWhite);
  p.Outline(2.0f, kShadow);
}

void Coin(P& p) {
  p.Circle({32, 32}, 28, kBrass);
  p.Ring({32, 32}, 22, 18, Shade(kBrass, 0.8f));
  p.Rect(29, 18, 6, 28, Shade(kBrass, 0.75f));
  p.Outline(2.0f, kShadow);
}

void Heart(P& p) {
  p.Circle({21, 24}, 14, kRed);
  p.Circle({43, 24}, 14, kRed);
  // At y 30 the two circles reach from about x 8.4 to 55.6, so the triangle's top corners meet
  // them almost without a step.
  p.Polygon({{8, 30}, {56, 30}, {32, 58}}, kRed);
  p.Outline(2.0f, kShadow);
}

void Energy(P& p) {
  p.Polygon({{38, 2}, {12, 36}, {30, 36}, {24, 62}, {52, 24}, {34, 24}}, {1.0f, 0.9f, 0.2f, 1.0f});
  p.Outline(2.0f, kShadow);
}

}  // namespace

// The names are the keys that HudLayout passes to SetSprite, through Icon() or directly, so a
// renamed entry must be renamed there too.
std::vector<IconDef> ActionIcons() {
  return {
      {"jump", 128, 128, Jump},
      {"sprint", 128, 128, Sprint},
      {"kick", 128, 128, Kick},
      {"attack", 128, 128, Attack},
      {"get in", 128, 128, GetIn},
      {"get out", 128, 128, GetOut},
      {"throttle", 128, 128, Throttle},
      {"brake", 128, 128, Brake},
      {"fly", 128, 128, Fly},
      {"climb", 128, 128, Climb},
      {"descend", 128, 128, Descend},
      {"aircraft gun", 128, 128, AircraftGun},
      {"aircraft rocket", 128, 128, AircraftRocket},
      {"pause", 128, 128, Pause},
      {"close", 128, 128, Close},
      {"star", 64, 64, StarIcon},
      {"coin", 64, 64, Coin},
      {"heart", 64, 64, Heart},
      {"energy", 64, 64, Energy},
  };
}

}  // namespace content
