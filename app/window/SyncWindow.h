#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "app/host/OfflinePedal.h"
#include "app/host/SyncRun.h"

namespace zorel::window {

inline constexpr const char* kSyncTitle = "Sync with Offline Copy";

// Tools > Sync with Offline Copy: every preset, user IR and setting where
// the pedal and the library's offline copy differ, with both versions'
// names and the values that differ. Per row the user chooses: send the
// offline version to the pedal, keep the pedal's (it goes to the offline
// copy), or keep both (the pedal's goes to the collection, the offline one
// to the pedal). Apply carries the choices out (SyncRun: snapshots on both
// sides first, the pedal's writes read back and one undo step), showing
// its progress and then its result.
//
// While the window runs on the pedal, it also watches the connection: once
// the pedal is read and an offline copy exists that differs from it, the
// view opens by itself, once per connection.
class SyncWindow {
public:
  static constexpr guint kPollMs = 250;

  explicit SyncWindow(AppHost& host) : mHost(host) {}
  ~SyncWindow();
  SyncWindow(const SyncWindow&) = delete;
  SyncWindow& operator=(const SyncWindow&) = delete;

  // Watches each connection to the pedal and offers the view above
  // `parent` when the two sides differ. Not on the offline copy itself.
  void Watch(GtkWindow* parent);
  void StopWatching();

  // Before the window goes offline: a first offline copy is made of the
  // pedal as the editor knows it, its settings read first (for a few
  // seconds at most), then `then` runs. At once when there is a copy
  // already or no pedal.
  void MakeCopyThen(std::function<void()> then);

  void Open(GtkWindow* parent);
  void Close();
  bool IsOpen() const { return mWindow != nullptr; }
  GtkWindow* Window() const { return GTK_WINDOW(mWindow); }

  // For --dump-state: a summary line, the last result, the rows with their
  // choice and the point of each on the screen.
  std::string Dump() const;

  // The actions of the buttons.
  void ChooseSend();
  void ChooseKeepPedal();
  void ChooseKeepBoth();
  void Apply();
  void Refresh();

private:
  enum class Plan { kNone, kReading, kReady, kUnavailable };
  static gboolean OnPoll(gpointer self);
  static gboolean OnWatch(gpointer self);
  static gboolean OnSeedWait(gpointer self);
  void SeedCopy();
  void Poll();
  void WatchConnection();
  bool OpenCopy(std::string& why);
  void MakePlan();
  void Choose(SyncChoice choice);
  void Fill();
  void ShowStatus(const std::string& text);
  std::vector<int> SelectedRows() const;

  AppHost& mHost;
  GtkWindow* mParent = nullptr;
  GtkWidget* mWindow = nullptr;
  GtkListStore* mStore = nullptr;
  GtkWidget* mView = nullptr;
  GtkWidget* mStatus = nullptr;
  GtkWidget* mProgress = nullptr;
  guint mPoll = 0;
  guint mWatch = 0;
  guint mSeedWait = 0;
  int mSeedLooks = 0;
  std::function<void()> mAfterSeed;
  bool mOffered = false; // this connection's offer is made (or not needed)
  int mDetailLooks = 0;  // looks while the pedal's details are being read
  Plan mPlan = Plan::kNone;
  std::string mStatusText;
  std::unique_ptr<OfflinePedal> mCopy;
  std::unique_ptr<PedalImage> mOfflineImage;
  std::unique_ptr<PedalImage> mPedalImage;
  std::vector<SyncRow> mRows;
  std::unique_ptr<SyncRun> mRun;
  bool mStarting = false; // Apply's question is open
  std::optional<SyncResult> mLastResult;
};

} // namespace zorel::window
