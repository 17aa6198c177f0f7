// Presentation for the SDL backend: changed rows are collected and shown at
// most once per display refresh period, so the main loop never waits for the
// display and no changed row is ever dropped. An X11 window goes to the
// presenter thread (x11_presenter.h), which shows frames at the display's
// vertical blank where the server offers Present; otherwise the screen is
// scaled here, by
// the tables of screen_scaler.h, into a texture the size of its placement,
// which SDL's renderer copies one to one between the bars.
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/changed_rows.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_presenter.h"

namespace brindle {

void SdlBackend::present(int32_t firstRow, int32_t lastRow) {
  if (pixels_.empty()) return;
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, height_ - 1);
  if (firstRow > lastRow) return;
  pendingFirst_ = std::min(pendingFirst_, firstRow);
  pendingLast_ = std::max(pendingLast_, lastRow);
  if (onScreenThread()) presentIfDue();
}

#if BRINDLE_X11_PRESENTER
void SdlBackend::startPresenterThread() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
  presenter_ =
      X11Presenter::start(nullptr, info.info.x11.window, width_, height_, vblankAllowed_);
}
#else
void SdlBackend::startPresenterThread() {}
#endif

void SdlBackend::presentIfDue() {
  // Rows are read only while nobody draws on the screen.
  if ((!texture_ && !presenter_) || screenLocked()) return;
  if (pendingLast_ < pendingFirst_ && !redisplay_ && !uploadWhole_) return;
  if (presenter_) {
    // The presenter keeps to the display's rhythm itself.
    if (!presenter_->wantsFrame()) return;
    presenter_->handOver(pixels_.data(), pendingFirst_, pendingLast_, redisplay_);
    pendingFirst_ = INT32_MAX;
    pendingLast_ = -1;
    redisplay_ = false;
    return;
  }
  const double now = timerSeconds();
  const double interval = presentInterval();
  const double due = lastPresent_ + interval;
  if (now < due) return;
  // Keep to the display's rhythm rather than drifting by the loop's late
  // arrival each time; start afresh after falling a whole period behind.
  lastPresent_ = (now - due < interval) ? due : now;
  showScreen();
}

void SdlBackend::uploadRows(int32_t screenFirst, int32_t screenLast) {
  int32_t first = 0, last = -1;
  placedRowsFor(scaler_, screenFirst, screenLast, &first, &last);
  if (first > last) return;
  const SDL_Rect rows{0, first, placement_.width, last - first + 1};
  if (placement_.width == width_ && placement_.height == height_) {
    // Shown one to one: the screen's rows go up as they are.
    const uint32_t* start = pixels_.data() + static_cast<size_t>(first) * width_;
    SDL_UpdateTexture(texture_, &rows, start, width_ * 4);
    return;
  }
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &rows, &out, &pitch) != 0) return;
  scaleRows(scaler_, pixels_.data(), first, last, static_cast<uint8_t*>(out), pitch);
  SDL_UnlockTexture(texture_);
}

void SdlBackend::showScreen() {
  int32_t first = pendingFirst_, last = pendingLast_;
  pendingFirst_ = INT32_MAX;
  pendingLast_ = -1;
  // Only rows that differ from the picture shown go up, and with none the
  // window is left as it is: the loop names every line at each unlock.
  bool changed = false;
  if (uploadWhole_) {
    first = 0;
    last = height_ - 1;
    copyRows(shown_.data(), pixels_.data(), width_, first, last);
    uploadWhole_ = false;
    changed = true;
  } else if (first <= last) {
    changed = takeChangedRows(shown_.data(), pixels_.data(), width_, &first, &last);
  }
  if (changed) uploadRows(first, last);
  if (!changed && !redisplay_) return;
  redisplay_ = false;
  const SDL_Rect placed{placement_.x, placement_.y, placement_.width, placement_.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &placed);
  SDL_RenderPresent(renderer_);
  presentCount_ += 1;
}

bool SdlBackend::createTexture(int32_t width, int32_t height) {
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (!texture_) return false;
  // The screen's alpha byte is whatever drawing left there: show colour only.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlBackend::restoreTexture(bool recreate) {
  if (!renderer_ || pixels_.empty()) return;
  if (recreate) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (!createTexture(placement_.width, placement_.height)) return;
  }
  uploadWhole_ = true;
}

}  // namespace brindle
