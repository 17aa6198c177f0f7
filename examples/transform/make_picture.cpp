// Draws the transform example's scene at 1.3 seconds onto an image, without
// a window, and saves it as the README's picture:
//   transform_picture examples/transform/transform.png
#include <cstdio>

#include "engine/image/image.h"
#include "engine/image/save.h"
#include "platform/headless/headless_backend.h"
#include "platform/last_error.h"
#include "platform/platform.h"
#include "transform_scene.h"

using namespace brindle;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: transform_picture OUTPUT.png\n");
    return 2;
  }
  HeadlessBackend backend;
  installBackend(&backend);
  setScreenMode(transform_example::kWidth, transform_example::kHeight, 32, 1, 0, 0);
  Image picture(transform_example::kWidth, transform_example::kHeight, 0, 32);
  if (!picture.buffer || !transform_example::prepareScene()) {
    std::fprintf(stderr, "transform_picture: cannot make the pictures\n");
    return 1;
  }
  transform_example::drawScene(picture, 1.3);
  const bool saved = savePngFile(picture, argv[1], 9);
  installBackend(nullptr);
  if (!saved) {
    std::fprintf(stderr, "transform_picture: %s\n", lastError());
    return 1;
  }
  return 0;
}
