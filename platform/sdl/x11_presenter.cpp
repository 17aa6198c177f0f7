// The X11 presenter: its own X connection, a shared-memory image the size of
// the window, and a thread that scales the staged screen into it and puts the
// changed part into the window.
#include "platform/sdl/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "platform/sdl/screen_scaler.h"

namespace brindle {

namespace {

double secondsNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Set while a shared-memory attach is tried: the server may refuse it (a
// display on another machine) and Xlib would end the program by default.
bool attachRefused = false;
int noteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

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
    dropImage();
    if (gc) XFreeGC(display, gc);
    XCloseDisplay(display);
  }
};

std::unique_ptr<X11Presenter> X11Presenter::start(const char* displayName, unsigned long window,
                                                  int32_t screenWidth, int32_t screenHeight) {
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
  if (!presenter->resizeImage(std::max(attributes.width, 1), std::max(attributes.height, 1), true))
    return nullptr;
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
    thread_.join();
  }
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
  bool attached = false;
  if (probe) {
    // Xlib's error handler is the whole program's: it is swapped only here,
    // on the thread that runs SDL's video, before the presenter thread runs.
    attachRefused = false;
    XErrorHandler previous = XSetErrorHandler(noteRefusal);
    attached = XShmAttach(x.display, &x.shm) != 0;
    XSync(x.display, False);
    XSetErrorHandler(previous);
    attached = attached && !attachRefused;
  } else {
    // The server took our shared memory once; it takes it again.
    attached = XShmAttach(x.display, &x.shm) != 0;
  }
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

void X11Presenter::setInterval(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  interval_ = seconds;
}

bool X11Presenter::wantsFrame() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !busy_ && !frameWaiting_ && secondsNow() >= lastShown_ + interval_;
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
  const size_t rowWords = static_cast<size_t>(screenWidth_);
  auto same = [&](int32_t row) {
    const size_t at = static_cast<size_t>(row) * rowWords;
    return std::memcmp(staging_.data() + at, screen + at, rowWords * 4) == 0;
  };
  if (!shownOnce_) redisplay = true;
  if (!redisplay) {
    while (*first <= *last && same(*first)) ++*first;
    while (*last >= *first && same(*last)) --*last;
    if (*first > *last) return false;
  }
  if (*first <= *last)
    std::memcpy(staging_.data() + static_cast<size_t>(*first) * rowWords,
                screen + static_cast<size_t>(*first) * rowWords,
                static_cast<size_t>(*last - *first + 1) * rowWords * 4);
  shownOnce_ = true;
  return true;
}

int64_t X11Presenter::presentCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return presentCount_;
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
    // The game may draw again.
    reading_.store(false, std::memory_order_release);
    readDone_.notify_all();
    lock.unlock();
    if (changed) showFrame(first, last, redisplay, placement, drawableWidth, drawableHeight);
    lock.lock();
    busy_ = false;
    if (changed) presentCount_ += 1;
  }
}

void X11Presenter::showFrame(int32_t first, int32_t last, bool redisplay,
                             const ScreenPlacement& placement, int32_t drawableWidth,
                             int32_t drawableHeight) {
  Connection& x = *x_;
  if (drawableWidth <= 0 || drawableHeight <= 0 || placement.width <= 0) return;
  bool whole = redisplay;
  if (drawableWidth != x.imageWidth || drawableHeight != x.imageHeight) {
    if (!resizeImage(drawableWidth, drawableHeight, false)) return;
    whole = true;
  }
  const ScreenPlacement& known = x.scalerPlacement;
  if (x.scaler.sourceRows.empty() || placement.x != known.x || placement.y != known.y ||
      placement.width != known.width || placement.height != known.height) {
    if (!buildScaler(x.scaler, placement, screenWidth_, screenHeight_)) return;
    x.scalerPlacement = placement;
    whole = true;
  }
  // The placement lies inside the drawable it was made for.
  if (placement.x + placement.width > x.imageWidth ||
      placement.y + placement.height > x.imageHeight)
    return;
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
  if (whole) {
    XShmPutImage(x.display, x.window, x.gc, x.image, 0, 0, 0, 0,
                 static_cast<unsigned>(x.imageWidth), static_cast<unsigned>(x.imageHeight), False);
  } else if (placedFirst <= placedLast) {
    const int top = placement.y + placedFirst;
    XShmPutImage(x.display, x.window, x.gc, x.image, placement.x, top, placement.x, top,
                 static_cast<unsigned>(placement.width),
                 static_cast<unsigned>(placedLast - placedFirst + 1), False);
  }
  // The image may be written again only once the server has read it.
  XSync(x.display, False);
}

}  // namespace brindle
