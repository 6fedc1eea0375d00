/*
 * Carries requests to the control surface across threads. On the user-interface thread a request
 * runs at once, after the queue is flushed. On other threads it is queued under the mutex, and
 * mOnQueued prompts the tick to call Flush. Requests always run outside the lock on a surface
 * pointer copied under it. Text with no surface open goes to a headless queue that
 * TakeHeadlessMessage drains.
 */
#include "editor/SurfaceChannel.h"

namespace zorel {

void SurfaceChannel::Attach(IControlSurface* surface) {
  std::lock_guard<std::mutex> guard(mMutex);
  mSurface = surface;
  // Clearing on close keeps old requests from running against a surface attached later.
  if (surface == nullptr) mPending.clear();
}

bool SurfaceChannel::IsOpen() const {
  std::lock_guard<std::mutex> guard(mMutex);
  return mSurface != nullptr;
}

void SurfaceChannel::Post(Request request) {
  if (!OnUIThread()) {
    bool queued = false;
    {
      std::lock_guard<std::mutex> guard(mMutex);
      if (mSurface != nullptr) {
        mPending.push_back(std::move(request));
        queued = true;
      }
    }
    // The callback runs after the lock is released, and only when the request was kept.
    if (queued && mOnQueued) mOnQueued();
    return;
  }
  // Flushing first makes earlier queued requests run before this one.
  Flush();
  IControlSurface* surface;
  {
    std::lock_guard<std::mutex> guard(mMutex);
    surface = mSurface;
  }
  if (surface != nullptr) request(*surface);
}

void SurfaceChannel::Flush() {
  if (!OnUIThread()) return;
  for (;;) {
    Request next;
    IControlSurface* surface;
    {
      std::lock_guard<std::mutex> guard(mMutex);
      // This also stops if the surface closed while a previous request ran.
      if (mPending.empty() || mSurface == nullptr) return;
      next = std::move(mPending.front());
      mPending.pop_front();
      surface = mSurface;
    }
    // Run outside the mutex: a request may post further requests.
    next(*surface);
  }
}

void SurfaceChannel::PostMessage(const std::string& text) {
  if (IsOpen()) {
    Post([text](IControlSurface& c) { c.ShowMessage(text); });
    return;
  }
  {
    std::lock_guard<std::mutex> guard(mMutex);
    mHeadlessMessages.push_back(text);
  }
  if (mOnQueued) mOnQueued();
}

bool SurfaceChannel::HasHeadlessMessages() const {
  std::lock_guard<std::mutex> guard(mMutex);
  return !mHeadlessMessages.empty();
}

bool SurfaceChannel::TakeHeadlessMessage(std::string& text) {
  std::lock_guard<std::mutex> guard(mMutex);
  if (mHeadlessMessages.empty()) return false;
  text = std::move(mHeadlessMessages.front());
  mHeadlessMessages.pop_front();
  return true;
}

size_t SurfaceChannel::PendingCount() const {
  std::lock_guard<std::mutex> guard(mMutex);
  return mPending.size();
}

} // namespace zorel
