// Test hook of transformed drawing: whether the special paths for
// whole-number translations, scales and flips are taken, so that tests can
// hold them against the general path.
#pragma once

namespace brindle {

// On by default.
void useTransformFastPaths(bool on);
bool transformFastPathsInUse();

}  // namespace brindle
