#pragma once

namespace engine {

// Easing curves of tweens: progress 0..1 in, eased progress out (OutBack overshoots a little).
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, InBack, OutBack };

float EaseValue(Ease ease, float t);

}  // namespace engine
