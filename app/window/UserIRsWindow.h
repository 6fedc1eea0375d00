#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "library/UserIRList.h"

namespace zorel::window {

inline constexpr const char* kUserIRsTitle = "User IRs";

// Tools > User IRs: the 256 user IR slots of the pedal (number, name, used,
// the presets that play each), sortable by any column and filtered by
// name; Import... puts WAV files (several at once, or dropped on the list)
// into the selected slot and the ones after it, or into free slots only;
// Export... writes the selected IR as a WAV file. A batch shows its
// progress and can be cancelled between files; its report lists each file.
//
// The editor does the work from its device tick; a main-loop timer here
// only reads where it stands. The list is read again when the window
// opens, when the pedal's names have come and when a batch ends.
class UserIRsWindow {
public:
  static constexpr guint kRefreshMs = 200;

  explicit UserIRsWindow(AppHost& host) : mHost(host) {}
  ~UserIRsWindow();
  UserIRsWindow(const UserIRsWindow&) = delete;
  UserIRsWindow& operator=(const UserIRsWindow&) = delete;

  // Opens (or brings to the front), reads the list and asks the pedal for
  // its names of every slot.
  void Open(GtkWindow* parent);
  void Close();
  bool IsOpen() const { return mWindow != nullptr; }
  GtkWindow* Window() const { return GTK_WINDOW(mWindow); }

  // What the window shows, for --dump-state.
  int RowsShown() const;
  std::string Status() const;

  // The actions of the buttons.
  void ChooseAndImport();
  void ChooseAndExport();
  void CancelImport();
  void ReadNames();
  void Import(std::vector<std::string> files, int first);

private:
  static gboolean OnTimer(gpointer self);
  static void OnDrop(GtkWidget* view, GdkDragContext*, gint x, gint y, GtkSelectionData* data,
                     guint, guint, gpointer self);
  void Poll();
  void FillList();
  void ShowReport();
  void ShowStatus(const std::string& text);
  int SelectedNumber() const;
  GtkWidget* BuildButtons();
  GtkWidget* BuildList();
  void EnableDrop();

  AppHost& mHost;
  GtkWidget* mWindow = nullptr;
  GtkListStore* mStore = nullptr;
  GtkTreeModel* mFiltered = nullptr;
  GtkTreeModel* mSorted = nullptr;
  GtkWidget* mView = nullptr;
  GtkWidget* mFilter = nullptr;
  GtkWidget* mFreeOnly = nullptr;
  GtkWidget* mCancel = nullptr;
  GtkWidget* mProgress = nullptr;
  GtkWidget* mStatus = nullptr;
  GtkTextBuffer* mReport = nullptr;
  guint mTimer = 0;
  std::vector<lib::UserIRRow> mRows;
  bool mBatchSeen = false; // a batch ran at the last poll
  bool mNamesAsked = false;
  bool mExportSeen = false;
  int mNameTicks = 0;
};

} // namespace zorel::window
