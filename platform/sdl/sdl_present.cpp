// Presentation for the SDL backend: changed rows are collected and shown at
// most once per display refresh period, so the main loop never waits for the
// display and no changed row is ever dropped.
#include <algorithm>

#include "platform/sdl/sdl_backend.h"

namespace brindle {

void SdlBackend::present(int32_t firstRow, int32_t lastRow) {
  if (!texture_) return;
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, height_ - 1);
  if (firstRow > lastRow) return;
  pendingFirst_ = std::min(pendingFirst_, firstRow);
  pendingLast_ = std::max(pendingLast_, lastRow);
  presentIfDue();
}

void SdlBackend::presentIfDue() {
  // Rows are read only while nobody draws on the screen.
  if (!texture_ || screenLocked()) return;
  if (pendingLast_ < pendingFirst_ && !redisplay_) return;
  const double now = timerSeconds();
  const double due = lastPresent_ + presentInterval_;
  if (now < due) return;
  // Keep to the display's rhythm rather than drifting by the loop's late
  // arrival each time; start afresh after falling a whole period behind.
  lastPresent_ = (now - due < presentInterval_) ? due : now;
  showScreen();
}

void SdlBackend::showScreen() {
  if (pendingFirst_ <= pendingLast_) {
    const SDL_Rect rows{0, pendingFirst_, width_, pendingLast_ - pendingFirst_ + 1};
    const uint32_t* start = pixels_.data() + static_cast<size_t>(pendingFirst_) * width_;
    SDL_UpdateTexture(texture_, &rows, start, width_ * 4);
  }
  pendingFirst_ = INT32_MAX;
  pendingLast_ = -1;
  redisplay_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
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
    if (!createTexture(width_, height_)) return;
  }
  pendingFirst_ = 0;
  pendingLast_ = height_ - 1;
}

}  // namespace brindle
