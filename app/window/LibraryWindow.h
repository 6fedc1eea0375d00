#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "app/window/LibraryRows.h"
#include "protocol/PresetRearrange.h"

namespace zorel::window {

inline constexpr const char* kLibraryTitle = "Library";

// Tools > Library: the pedal's 128 slots beside the collection kept on the
// computer. The search narrows the entries as the user types (name, tags,
// note); the sort choice orders them by name, date or the slot they came
// from. Save Slot... keeps the selected slot as a new entry (name, tags
// and note asked); Load onto Slot, or an entry dropped on a slot row,
// writes the entry's preset there: the editor asks, keeps what the slot
// held in a snapshot, writes, reads back, and its result is shown. Under
// the lists, the versions of the selected slot the history holds, what
// each would change, and Restore This Version.
class LibraryWindow {
public:
  static constexpr guint kRefreshMs = 250;

  explicit LibraryWindow(AppHost& host) : mHost(host) {}
  ~LibraryWindow();
  LibraryWindow(const LibraryWindow&) = delete;
  LibraryWindow& operator=(const LibraryWindow&) = delete;

  void Open(GtkWindow* parent);
  void Close();
  bool IsOpen() const { return mWindow != nullptr; }
  GtkWindow* Window() const { return GTK_WINDOW(mWindow); }

  // What the window shows, for --dump-state: a summary line, the result
  // of the last load and the rows on screen with their points.
  std::string Dump() const;

  // The actions of the buttons.
  void SaveSelectedSlot();
  void LoadSelectedEntry();
  void Load(int64_t entry, int slot);
  void RestoreSelectedVersion();

private:
  static gboolean OnTimer(gpointer self);
  static void OnDragGet(GtkWidget* view, GdkDragContext*, GtkSelectionData* data, guint, guint,
                        gpointer self);
  static void OnDrop(GtkWidget* view, GdkDragContext*, gint x, gint y, GtkSelectionData* data,
                     guint, guint, gpointer self);
  void Poll();
  void FillSlots();
  void FillEntries();
  void ShowStatus(const std::string& text);
  int SelectedSlot() const;
  int64_t SelectedEntry() const;
  GtkWidget* BuildSlots();
  GtkWidget* BuildEntries();
  GtkWidget* BuildButtons();
  GtkWidget* BuildHistory();
  void FillHistory();
  void ShowDifferences();
  void AwaitResult(const std::string& what);
  std::optional<lib::EntryInfo> AskEntryInfo(const LibrarySlotRow& slot);

  AppHost& mHost;
  GtkWidget* mWindow = nullptr;
  GtkListStore* mSlotStore = nullptr;
  GtkWidget* mSlotView = nullptr;
  GtkListStore* mEntryStore = nullptr;
  GtkTreeModel* mEntryFiltered = nullptr;
  GtkWidget* mEntryView = nullptr;
  GtkWidget* mSearch = nullptr;
  GtkWidget* mSort = nullptr;
  GtkWidget* mStatus = nullptr;
  GtkListStore* mVersionStore = nullptr;
  GtkWidget* mVersionView = nullptr;
  GtkTextBuffer* mDifferences = nullptr;
  guint mTimer = 0;
  std::vector<LibrarySlotRow> mSlotRows;
  std::vector<std::string> mSlotTexts; // the preset list's texts the rows were made of
  std::vector<LibraryEntryRow> mEntryRows;
  struct VersionRow {
    int number = 0;
    std::string date;
    bool current = false;
    std::string differences; // against what the slot holds now
  };
  int mHistorySlot = -1;
  std::vector<VersionRow> mVersions;
  uint64_t mResultsSeen = 0;
  bool mLoadRunning = false;
  std::string mLoading; // ""Big Lead" onto preset 05", "version 3 of preset 05"
  std::optional<RearrangeResult> mLastLoad;
};

} // namespace zorel::window
