// Grid snapping of dragged edges, in thousandths of an inch.
#pragma once

namespace editing {

// v rounded to a multiple of step: truncated toward zero, plus one step
// when the remainder is strictly above half a step.
inline int SnapToStep(int v, int step) {
  if (step <= 0) return v;
  const int q = v / step, r = v - q * step;
  return q * step + (r > step * 0.5 ? step : 0);
}

}  // namespace editing
