// Inside transformed drawing: the target area a drawing can touch, and a
// test hook for whether the special paths for whole-number translations,
// scales and flips are taken, so that tests can hold them against the
// general path.
#pragma once

#include <cstdint>

#include "engine/image/transform.h"

namespace brindle {

// transformedPartBounds before it is limited to 32 bits: the target columns
// left to right (exclusive) and rows top to bottom that the part of
// width x height, widened by `reach` pixels on every side, can touch through
// `t`; whole numbers or infinities. False
// for an empty part or a singular or non-finite transform.
bool transformedArea(int32_t width, int32_t height, const Transform& t, double reach, double& left,
                     double& top, double& right, double& bottom);

// On by default.
void useTransformFastPaths(bool on);
bool transformFastPathsInUse();

}  // namespace brindle
