// The X11 presenter: its own X connection, a shared-memory image the size of
// the window, and a thread that scales the staged screen into it and has the
// changed part shown: at the display's vertical blank through Present where
// the server offers it (x11_vblank.h), else straight into the window.
#include "platform/sdl/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/sdl/changed_rows.h"
#include "platform/sdl/screen_scaler.h"
#include "platform/sdl/x11_probe.h"
#include "platform/sdl/x11_vblank.h"

namespace brindle {

namespace {

double secondsNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Longest wait for the server to show a frame through Present. Real servers
// show a window that is off every monitor once a second; past this, Present
// is taken to have failed and the timer paces from then on.
constexpr double kShownWithinSeconds = 2.5;

// How long, and how far off the display's rate, Present's blank may be
// before the timer paces instead.
constexpr double kBlankRateSeconds = 1.0;
constexpr double kBlankRateTolerance = 0.05;

}  // namespace

struct X11Presenter::Connection {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  int32_t imageWidth = 0, imageHeight = 0;
  ScreenScaler scaler;
  ScreenPlacement scalerPlacement;
  X11Vblank vblank;

  void dropImage() {
    if (!image) return;
    XShmDetach(display, &shm);
    XSync(display, False);
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(shm.shmaddr);
    image = nullptr;
    imageWidth = imageHeight = 0;
  }

  ~Connection() {
    if (!display) return;
    vblank.stop();
    dropImage();
    if (gc) XFreeGC(display, gc);
    XCloseDisplay(display);
  }
};

std::unique_ptr<X11Presenter> X11Presenter::start(const char* displayName, unsigned long window,
                                                  int32_t screenWidth, int32_t screenHeight,
                                                  bool paceByDisplay) {
  std::unique_ptr<X11Presenter> presenter(new (std::nothrow) X11Presenter);
  if (!presenter || screenWidth <= 0 || screenHeight <= 0) return nullptr;
  presenter->x_.reset(new (std::nothrow) Connection);
  Connection* x = presenter->x_.get();
  if (!x) return nullptr;
  x->display = XOpenDisplay(displayName);
  if (!x->display) return nullptr;
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(x->display, &major, &minor, &pixmaps)) return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x->display, window, &attributes)) return nullptr;
  const Visual* visual = attributes.visual;
  // The screen's words go into the image as they are: 0x00RRGGBB.
  if (attributes.depth < 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return nullptr;
  x->window = window;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->gc = XCreateGC(x->display, window, 0, nullptr);
  if (!x->gc) return nullptr;
  presenter->screenWidth_ = screenWidth;
  presenter->screenHeight_ = screenHeight;
  try {
    presenter->staging_.assign(static_cast<size_t>(screenWidth) * screenHeight, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // One image now, to learn whether the server takes shared memory from us.
  const int32_t width = std::max(attributes.width, 1), height = std::max(attributes.height, 1);
  if (!presenter->resizeImage(width, height, true)) return nullptr;
  // Without Present (or refused) the presenter keeps to a timer instead.
  presenter->paced_ =
      paceByDisplay && x->vblank.start(x->display, window, x->depth, width, height);
  if (pipe2(presenter->wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  try {
    presenter->thread_ = std::thread(&X11Presenter::run, presenter.get());
  } catch (...) {
    return nullptr;
  }
  return presenter;
}

X11Presenter::~X11Presenter() {
  if (thread_.joinable()) {
    waitUntilRead();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    // Also ends a wait for the display.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wakePipe_[1], &byte, 1);
    thread_.join();
  }
  for (int fd : wakePipe_)
    if (fd >= 0) close(fd);
}

bool X11Presenter::resizeImage(int32_t width, int32_t height, bool probe) {
  Connection& x = *x_;
  x.dropImage();
  XImage* image = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap,
                                  nullptr, &x.shm, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  if (!image) return false;
  if (image->bits_per_pixel != 32) {
    XDestroyImage(image);
    return false;
  }
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
  x.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (x.shm.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  x.shm.shmaddr = static_cast<char*>(shmat(x.shm.shmid, nullptr, 0));
  // Marked for removal at once: it goes when both sides have let it go.
  shmctl(x.shm.shmid, IPC_RMID, nullptr);
  if (x.shm.shmaddr == reinterpret_cast<char*>(-1)) {
    XDestroyImage(image);
    return false;
  }
  image->data = x.shm.shmaddr;
  x.shm.readOnly = False;
  // The server may refuse shared memory (a display on another machine); once
  // it took ours it takes it again.
  auto attach = [&] { return XShmAttach(x.display, &x.shm) != 0; };
  const bool attached = probe ? serverAccepts(x.display, attach) : attach();
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(x.shm.shmaddr);
    return false;
  }
  x.image = image;
  x.imageWidth = width;
  x.imageHeight = height;
  return true;
}

void X11Presenter::setPlacement(const ScreenPlacement& placement, int32_t drawableWidth,
                                int32_t drawableHeight) {
  std::lock_guard<std::mutex> lock(mutex_);
  placement_ = placement;
  drawableWidth_ = drawableWidth;
  drawableHeight_ = drawableHeight;
}

void X11Presenter::setInterval(double seconds, bool evenWhenPaced) {
  std::lock_guard<std::mutex> lock(mutex_);
  interval_ = seconds;
  strict_ = evenWhenPaced;
}

void X11Presenter::setDisplayRate(int hz) {
  std::lock_guard<std::mutex> lock(mutex_);
  displayHz_ = hz;
}

bool X11Presenter::wantsFrame() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (busy_ || frameWaiting_) return false;
  // The display paces by showing the last frame no sooner than its blank;
  // a still picture is looked at again only once a period, as the timer
  // would, rather than at every turn of the game's loop.
  if (paced_ && !strict_ && !unchanged_) return true;
  return secondsNow() >= lastShown_ + interval_;
}

bool X11Presenter::pacedByDisplay() {
  std::lock_guard<std::mutex> lock(mutex_);
  return paced_;
}

void X11Presenter::handOver(const uint32_t* screen, int32_t first, int32_t last, bool redisplay) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const double now = secondsNow();
    const double due = lastShown_ + interval_;
    // Keep to the display's rhythm; start afresh after falling a period behind.
    lastShown_ = (now - due < interval_) ? due : now;
    frameScreen_ = screen;
    frameFirst_ = std::max(first, 0);
    frameLast_ = std::min(last, screenHeight_ - 1);
    frameRedisplay_ = redisplay;
    frameWaiting_ = true;
    handOverCount_ += 1;
    reading_.store(true);
  }
  wake_.notify_one();
}

void X11Presenter::waitUntilRead() {
  if (!reading_.load(std::memory_order_acquire)) return;
  std::unique_lock<std::mutex> lock(mutex_);
  readDone_.wait(lock, [&] { return !reading_.load(); });
}

bool X11Presenter::takeChangedRows(const uint32_t* screen, int32_t* first, int32_t* last,
                                   bool redisplay) {
  // Only rows that differ from what was shown go over: unlocking every line
  // names many rows nobody drew on.
  if (!shownOnce_) redisplay = true;
  if (!redisplay && !brindle::takeChangedRows(staging_.data(), screen, screenWidth_, first, last))
    return false;
  if (redisplay) copyRows(staging_.data(), screen, screenWidth_, *first, *last);
  shownOnce_ = true;
  return true;
}

int64_t X11Presenter::presentCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return presentCount_;
}

int64_t X11Presenter::handOverCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return handOverCount_;
}

void X11Presenter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || frameWaiting_; });
    if (stop_) return;
    frameWaiting_ = false;
    busy_ = true;
    const uint32_t* screen = frameScreen_;
    int32_t first = frameFirst_, last = frameLast_;
    const bool redisplay = frameRedisplay_ || !shownOnce_;
    const ScreenPlacement placement = placement_;
    const int32_t drawableWidth = drawableWidth_, drawableHeight = drawableHeight_;
    lock.unlock();
    const bool changed = takeChangedRows(screen, &first, &last, redisplay);
    lock.lock();
    unchanged_ = !changed;
    // The game may draw again.
    reading_.store(false, std::memory_order_release);
    readDone_.notify_all();
    lock.unlock();
    bool shown =
        changed && showFrame(first, last, redisplay, placement, drawableWidth, drawableHeight);
    if (shown && x_->vblank.ready()) {
      const X11Vblank::Wait wait = x_->vblank.waitShown(wakePipe_[0], kShownWithinSeconds);
      if (wait == X11Vblank::Wait::kStopped) return;
      if (wait == X11Vblank::Wait::kTimedOut) {
        fallBackToTimer();
        shown = false;
      } else {
        checkBlankRate();
      }
    }
    lock.lock();
    busy_ = false;
    if (shown) presentCount_ += 1;
  }
}

void X11Presenter::fallBackToTimer() {
  // Present failed us: the timer paces from now on, and the window gets every
  // pixel again since the frame in flight may never have arrived.
  x_->vblank.stop();
  wholeNext_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  paced_ = false;
}

void X11Presenter::checkBlankRate() {
  const double blankHz = x_->vblank.takeBlankRate(kBlankRateSeconds);
  int displayHz = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    displayHz = displayHz_;
  }
  if (blankHz <= 0 || displayHz <= 0) return;
  if (std::abs(blankHz - displayHz) > kBlankRateTolerance * displayHz) fallBackToTimer();
}

bool X11Presenter::showFrame(int32_t first, int32_t last, bool redisplay,
                             const ScreenPlacement& placement, int32_t drawableWidth,
                             int32_t drawableHeight) {
  Connection& x = *x_;
  if (drawableWidth <= 0 || drawableHeight <= 0 || placement.width <= 0) return false;
  bool whole = redisplay || wholeNext_;
  if (drawableWidth != x.imageWidth || drawableHeight != x.imageHeight) {
    if (!resizeImage(drawableWidth, drawableHeight, false)) return false;
    if (x.vblank.ready() && !x.vblank.resize(drawableWidth, drawableHeight)) fallBackToTimer();
    whole = true;
  }
  const ScreenPlacement& known = x.scalerPlacement;
  if (x.scaler.sourceRows.empty() || placement.x != known.x || placement.y != known.y ||
      placement.width != known.width || placement.height != known.height) {
    if (!buildScaler(x.scaler, placement, screenWidth_, screenHeight_)) return false;
    x.scalerPlacement = placement;
    whole = true;
  }
  // The placement lies inside the drawable it was made for.
  if (placement.x + placement.width > x.imageWidth ||
      placement.y + placement.height > x.imageHeight)
    return false;
  wholeNext_ = false;
  const int32_t pitch = x.image->bytes_per_line;
  uint8_t* pixels = reinterpret_cast<uint8_t*>(x.image->data);
  if (whole) {
    std::memset(pixels, 0, static_cast<size_t>(pitch) * x.imageHeight);  // The bars.
    first = 0;
    last = screenHeight_ - 1;
  }
  int32_t placedFirst = 0, placedLast = -1;
  placedRowsFor(x.scaler, first, last, &placedFirst, &placedLast);
  if (placedFirst <= placedLast)
    scaleRows(x.scaler, staging_.data(), placedFirst, placedLast,
              pixels + static_cast<ptrdiff_t>(placement.y + placedFirst) * pitch +
                  static_cast<ptrdiff_t>(placement.x) * 4,
              pitch);
  DrawableRect changed;
  if (whole)
    changed = {0, 0, x.imageWidth, x.imageHeight};
  else if (placedFirst <= placedLast)
    changed = {placement.x, placement.y + placedFirst, placement.width,
               placedLast - placedFirst + 1};
  if (changed.empty()) return false;
  if (x.vblank.ready()) {
    // The image is written again only after the server said this frame was
    // shown, which it says only after reading it.
    if (x.vblank.present(x.image, x.gc, changed)) return true;
    // Never expected (one frame in flight at a time): the window shows it now.
    fallBackToTimer();
    wholeNext_ = false;
    changed = {0, 0, x.imageWidth, x.imageHeight};
  }
  XShmPutImage(x.display, x.window, x.gc, x.image, changed.x, changed.y, changed.x, changed.y,
               static_cast<unsigned>(changed.width), static_cast<unsigned>(changed.height), False);
  // The image may be written again only once the server has read it.
  XSync(x.display, False);
  return true;
}

}  // namespace brindle
