// The bouncing-ball demo in a browser page: the web backend installed, the
// pictures read from the files packed into the program under images/.
#include "demo/demo_game.h"
#include "platform/web/web_backend.h"

int main() {
  // The page outlives main: the browser runs the frames after it unwinds.
  static brindle::WebBackend page;
  brindle::installBackend(&page);
  brindle::setWebEventTarget(&page);
  return brindle::demoMain();
}
