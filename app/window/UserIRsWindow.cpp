/*
 * Shows the pedal's user IR slots in a list store seen through a name filter and a sort model, and
 * turns its buttons and drops into calls on the editor, which does the importing, exporting and
 * name reading itself. Open builds the widgets, fills the list and asks for names, then a
 * main-loop timer calls Poll, which reads the editor's state under its lock and updates the bar,
 * the report, the status and the list. The flags mBatchSeen, mNamesAsked and mExportSeen tell Poll
 * which pending work to watch, and Close releases the timer and the models and clears them.
 */
#include "app/window/UserIRsWindow.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <span>

#include "app/window/FileFilters.h"
#include "app/window/ModalWait.h"
#include "app/window/ToolWindow.h"
#include "library/LibraryPaths.h"
#include "protocol/codec/ParamIds.h"

namespace zorel::window {

namespace {

// kColNumber holds the 1-based slot number, which SelectedNumber and the drop handler turn back
// into the 0-based slot by subtracting one; kColumns is the count the store is made with.
enum Column { kColNumber, kColName, kColUsed, kColPlayedBy, kColumns };

// The list's columns, left to right; each sorts by its own content.
constexpr ListColumn kColumnSpecs[] = {
    {"No", kColNumber, 1.0f, false},
    {"Name", kColName, 0.0f, true},
    {"Used", kColUsed, 0.5f, false},
    {"Played by presets", kColPlayedBy, 0.0f, true},
};

// The buttons under the list, left to right.
constexpr ToolButton<UserIRsWindow> kButtonSpecs[] = {
    {"_Import...", &UserIRsWindow::ChooseAndImport,
     "WAV files into the selected slot and the ones after it (or the free ones)"},
    {"_Export...", &UserIRsWindow::ChooseAndExport,
     "The selected IR as a WAV file: mono, 44.1 kHz, 16 bit"},
    {"_Cancel", &UserIRsWindow::CancelImport, "Stop the import after the file on its way"},
    {"_Read Names", &UserIRsWindow::ReadNames, "Ask the pedal which slots hold an IR"},
};
// The index of _Cancel in kButtonSpecs, used to pick that button out of the row BuildButtons
// makes; it has to follow any change in the order of the specs.
constexpr int kCancelButton = 2;

// The pedal's names take well under a second; a pedal that does not send
// them all is given this many polls.
constexpr int kNamePolls = 50;

ZorelControl& Editor(AppHost& host) {
  return host.Editor();
}

// The filter model's visible function: a row shows when its name matches the search entry's text,
// passed as user data, a missing name counting as empty; the copy taken out of the model is freed
// here.
gboolean NameVisible(GtkTreeModel* model, GtkTreeIter* iter, gpointer entry) {
  gchar* name = nullptr;
  gtk_tree_model_get(model, iter, kColName, &name, -1);
  const bool visible = lib::NameMatches(name ? name : "", gtk_entry_get_text(GTK_ENTRY(entry)));
  g_free(name);
  return visible;
}

// Carries a drop from the drag handler to the idle callback that imports it; one is allocated per
// drop and that callback deletes it whether it imports or not.
struct PendingDrop {
  UserIRsWindow* window;
  std::vector<std::string> files;
  int first;
};

} // namespace

UserIRsWindow::~UserIRsWindow() {
  Close();
}

void UserIRsWindow::Open(GtkWindow* parent) {
  if (mWindow != nullptr) {
    gtk_window_present(GTK_WINDOW(mWindow));
    return;
  }
  mWindow = NewToolWindow(this, kUserIRsTitle, 640, 560, parent);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  mFilter = gtk_search_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(mFilter), "Filter by name");
  mStatus = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(mStatus), 1.0f);
  gtk_label_set_ellipsize(GTK_LABEL(mStatus), PANGO_ELLIPSIZE_END);
  gtk_box_pack_start(GTK_BOX(top), mFilter, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(top), mStatus, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), top, FALSE, FALSE, 0);
  // BuildList comes after mFilter exists, since the filter model's visible function is given that
  // entry.
  gtk_box_pack_start(GTK_BOX(box), BuildList(), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), BuildButtons(), FALSE, FALSE, 0);
  mProgress = gtk_progress_bar_new();
  gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(mProgress), TRUE);
  gtk_progress_bar_set_text(GTK_PROGRESS_BAR(mProgress), "");
  gtk_box_pack_start(GTK_BOX(box), mProgress, FALSE, FALSE, 0);
  GtkWidget* report = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(report), FALSE);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(report), TRUE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(report), GTK_WRAP_WORD_CHAR);
  mReport = gtk_text_view_get_buffer(GTK_TEXT_VIEW(report));
  gtk_text_buffer_set_text(mReport,
                           "Select a slot, then Import... WAV files into it and the slots after "
                           "it (or drop them on a row). A used slot is overwritten only after "
                           "a question, and what it held is kept in a snapshot.",
                           -1);
  GtkWidget* reportScroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(reportScroll, -1, 110);
  gtk_container_add(GTK_CONTAINER(reportScroll), report);
  gtk_box_pack_start(GTK_BOX(box), reportScroll, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(mWindow), box);
  // Refiltering changes how many rows are shown, so the status count line is built again.
  g_signal_connect(mFilter, "search-changed", G_CALLBACK(+[](GtkSearchEntry*, gpointer self) {
                     auto* w = static_cast<UserIRsWindow*>(self);
                     gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(w->mFiltered));
                     w->ShowStatus({});
                   }),
                   this);

  // FillList ends by writing the count line, so ReadNames comes after it to leave its own message
  // in the status.
  FillList();
  ReadNames();
  mTimer = g_timeout_add(kRefreshMs, &UserIRsWindow::OnTimer, this);
  gtk_widget_show_all(mWindow);
  gtk_widget_grab_focus(mFilter);
}

GtkWidget* UserIRsWindow::BuildList() {
  // Store, filter and sort models are stacked in that order: the view shows the sorted model,
  // which sorts only the rows the filter lets through; Close unrefs all three.
  mStore = gtk_list_store_new(kColumns, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
  mFiltered = gtk_tree_model_filter_new(GTK_TREE_MODEL(mStore), nullptr);
  gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(mFiltered), NameVisible, mFilter,
                                         nullptr);
  mSorted = gtk_tree_model_sort_new_with_model(mFiltered);
  mView = gtk_tree_view_new_with_model(mSorted);
  AppendListColumns(mView, kColumnSpecs, true);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(mSorted), kColNumber, GTK_SORT_ASCENDING);
  EnableDrop();
  return ScrolledList(mView);
}

GtkWidget* UserIRsWindow::BuildButtons() {
  GtkWidget* buttons[std::size(kButtonSpecs)] = {};
  GtkWidget* row = ToolButtonRow(kButtonSpecs, this, buttons);
  mCancel = buttons[kCancelButton];
  gtk_widget_set_sensitive(mCancel, FALSE);
  mFreeOnly = gtk_check_button_new_with_mnemonic("_Free slots only");
  gtk_widget_set_tooltip_text(mFreeOnly, "Import into the free slots from the selected one on, "
                                         "leaving used slots as they are");
  gtk_box_pack_end(GTK_BOX(row), mFreeOnly, FALSE, FALSE, 0);
  return row;
}

// WAV files dropped on a row go into that slot and the ones after it.
void UserIRsWindow::EnableDrop() {
  // Only URI lists are accepted, as copies; GTK_DEST_DEFAULT_ALL leaves motion, highlighting and
  // the drop to GTK, so only the received data is handled here.
  static GtkTargetEntry uris = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(mView, GTK_DEST_DEFAULT_ALL, &uris, 1, GDK_ACTION_COPY);
  g_signal_connect(mView, "drag-data-received", G_CALLBACK(&UserIRsWindow::OnDrop), this);
}

void UserIRsWindow::OnDrop(GtkWidget* view, GdkDragContext*, gint x, gint y, GtkSelectionData* data,
                           guint, guint, gpointer self) {
  auto* w = static_cast<UserIRsWindow*>(self);
  // The first slot defaults to the selected one, -1 when none, and is replaced below by the row
  // under the pointer.
  auto* drop = new PendingDrop{w, {}, w->SelectedNumber()};
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** u = uris; u != nullptr && *u != nullptr; ++u) {
    if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr)) {
      drop->files.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  GtkTreePath* path = nullptr;
  int bx = 0, by = 0;
  // The drop position comes in widget coordinates, while the path lookup wants bin-window ones,
  // which leave out the header.
  gtk_tree_view_convert_widget_to_bin_window_coords(GTK_TREE_VIEW(view), x, y, &bx, &by);
  if (gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(view), bx, by, &path, nullptr, nullptr,
                                    nullptr)) {
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter(w->mSorted, &iter, path)) {
      int number = 0;
      gtk_tree_model_get(w->mSorted, &iter, kColNumber, &number, -1);
      // The shown number is 1-based: a drop on row 5 starts at slot 4.
      drop->first = number - 1;
    }
    gtk_tree_path_free(path);
  }
  // The question the import may ask waits until the drag has ended.
  g_idle_add(
      +[](gpointer p) -> gboolean {
        auto* d = static_cast<PendingDrop*>(p);
        if (d->window->IsOpen() && !d->files.empty())
          d->window->Import(d->files, std::max(d->first, 0));
        delete d;
        return G_SOURCE_REMOVE;
      },
      drop);
}

void UserIRsWindow::Close() {
  if (mWindow == nullptr) return;
  // Removing the timer before destroying the window keeps Poll off destroyed widgets.
  g_source_remove(mTimer);
  mTimer = 0;
  gtk_widget_destroy(mWindow);
  g_object_unref(mSorted);
  g_object_unref(mFiltered);
  g_object_unref(mStore);
  // Every pointer goes back to null so IsOpen, Poll and ShowStatus see a closed window, and the
  // flags are cleared so a reopened window waits for nothing old.
  mWindow = mView = mFilter = mFreeOnly = mCancel = mProgress = mStatus = nullptr;
  mStore = nullptr;
  mFiltered = mSorted = nullptr;
  mReport = nullptr;
  mRows.clear();
  mBatchSeen = mNamesAsked = mExportSeen = false;
}

gboolean UserIRsWindow::OnTimer(gpointer self) {
  static_cast<UserIRsWindow*>(self)->Poll();
  // G_SOURCE_CONTINUE keeps the timer running until Close removes it.
  return G_SOURCE_CONTINUE;
}

void UserIRsWindow::FillList() {
  ZorelControl& editor = Editor(mHost);
  int offset = 0;
  {
    // The list and the offset are copied under the editor's lock; the store is filled after it is
    // released.
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    mRows = editor.UserIRList();
    offset = editor.ParamAt(kParamPatchOffset)->Int();
  }
  // The selected slot is saved first, since clearing the store drops the selection.
  const int selected = SelectedNumber();
  gtk_list_store_clear(mStore);
  for (const lib::UserIRRow& row : mRows) {
    GtkTreeIter iter;
    gtk_list_store_append(mStore, &iter);
    // The patch offset read above goes with each row's presets to PlayedByText.
    const std::string playedBy = lib::PlayedByText(row.playedBy, offset);
    gtk_list_store_set(mStore, &iter, kColNumber, row.number + 1, kColName, row.name.c_str(),
                       kColUsed, lib::UseText(row.use), kColPlayedBy, playedBy.c_str(), -1);
  }
  // The selection stays on the slot it was on.
  if (selected >= 0) {
    GtkTreeIter iter;
    // The search runs over the sorted model, whose iterators the view's selection takes; a slot
    // hidden by the filter is not found and stays unselected.
    for (bool ok = gtk_tree_model_get_iter_first(mSorted, &iter); ok;
         ok = gtk_tree_model_iter_next(mSorted, &iter)) {
      int number = 0;
      gtk_tree_model_get(mSorted, &iter, kColNumber, &number, -1);
      if (number - 1 != selected) continue;
      gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(mView)), &iter);
      break;
    }
  }
  ShowStatus({});
}

void UserIRsWindow::ShowStatus(const std::string& text) {
  if (mStatus == nullptr) return;
  if (!text.empty()) {
    gtk_label_set_text(GTK_LABEL(mStatus), text.c_str());
    return;
  }
  // The used, free and unknown counts run over all rows, while the first number counts only the
  // rows the filter shows: 12 shown, 40 used, 200 free and 16 unknown give "12 of 256 shown: 40
  // used, 200 free, 16 not known".
  const auto count = [&](lib::IRSlotUse use) {
    return std::count_if(mRows.begin(), mRows.end(),
                         [use](const lib::UserIRRow& r) { return r.use == use; });
  };
  const std::string line = std::to_string(RowsShown()) +
                           " of 256 shown: " + std::to_string(count(lib::IRSlotUse::kUsed)) +
                           " used, " + std::to_string(count(lib::IRSlotUse::kFree)) + " free, " +
                           std::to_string(count(lib::IRSlotUse::kUnknown)) + " not known";
  gtk_label_set_text(GTK_LABEL(mStatus), line.c_str());
}

int UserIRsWindow::SelectedNumber() const {
  // SelectedInt's fallback of 0 makes no selection -1; row "No 7" gives slot 6.
  return SelectedInt(mView, kColNumber, 0) - 1;
}

int UserIRsWindow::RowsShown() const {
  // The sorted model's top-level rows are those the filter lets through; 0 while the window is
  // closed.
  return mSorted ? gtk_tree_model_iter_n_children(mSorted, nullptr) : 0;
}

std::string UserIRsWindow::Status() const {
  return mStatus ? gtk_label_get_text(GTK_LABEL(mStatus)) : "";
}

void UserIRsWindow::ReadNames() {
  ZorelControl& editor = Editor(mHost);
  const bool asked = [&] {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    return editor.ReadUserIRNames();
  }();
  // Poll refills the list only while mNamesAsked is set, and its count of polls starts again from
  // zero.
  mNamesAsked = asked;
  mNameTicks = 0;
  ShowStatus(asked ? "Reading the pedal's names of its user IRs..."
                   : "The pedal is not connected or busy: the list shows what the library knows.");
}

void UserIRsWindow::ChooseAndImport() {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      "Import WAV Files as User IRs", GTK_WINDOW(mWindow), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, "_Import", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), TRUE);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "WAV files (*.wav)");
  gtk_file_filter_add_pattern(filter, ExtensionPattern("wav").c_str());
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  std::vector<std::string> files;
  // The window can close while the chooser runs, which the check below catches.
  if (ModalWait::RunDialog(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
    for (GSList* n = names; n != nullptr; n = n->next) {
      files.emplace_back(static_cast<const char*>(n->data));
      g_free(n->data);
    }
    g_slist_free(names);
  }
  gtk_widget_destroy(chooser);
  // The chooser may have outlived the window.
  if (files.empty() || mWindow == nullptr) return;
  Import(files, std::max(SelectedNumber(), 0));
}

void UserIRsWindow::Import(std::vector<std::string> files, int first) {
  // Chosen or dropped together, the files go into the slots by name.
  std::sort(files.begin(), files.end());
  // The target is the first slot and whether only free slots take files.
  const IRBatchTarget target{first,
                             gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(mFreeOnly)) != 0};
  ZorelControl& editor = Editor(mHost);
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    editor.ImportUserIRs(files, target);
  }
  // The question may have been answered with the window closed.
  if (mWindow == nullptr) return;
  mBatchSeen = true; // the next poll shows how it went, running or not
  // Polling at once shows the start or the result without waiting for the timer.
  Poll();
}

void UserIRsWindow::CancelImport() {
  Editor(mHost).CancelIRBatch();
  // This message stays until the poll after the batch ends puts the batch's text in its place.
  ShowStatus("Cancelling after the IR on its way...");
}

void UserIRsWindow::ChooseAndExport() {
  const int number = SelectedNumber();
  if (number < 0) {
    ShowStatus("Select the user IR to export first.");
    return;
  }
  // The row is found by using the 0-based slot number as an index into mRows.
  const std::string& name = mRows[static_cast<size_t>(number)].name;
  // An unnamed slot 3, shown as 4, is suggested as "User IR 4.wav".
  const std::string suggested =
      (name.empty() ? "User IR " + std::to_string(number + 1) : name) + ".wav";
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      "Export User IR", GTK_WINDOW(mWindow), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
      GTK_RESPONSE_CANCEL, "_Export", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggested.c_str());
  std::string path;
  if (ModalWait::RunDialog(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      path = WithDefaultExtension(file, {"wav"});
      g_free(file);
    }
  }
  gtk_widget_destroy(chooser);
  if (path.empty() || mWindow == nullptr) return;
  const IRExportResult r = Editor(mHost).ExportUserIR(number, path);
  // An export still reading the IR from the pedal is left to Poll, which shows its final text once
  // it is no longer reading.
  mExportSeen = r.status == IRExportStatus::kReading;
  ShowStatus(r.text);
}

void UserIRsWindow::Poll() {
  if (mWindow == nullptr) return;
  ZorelControl& editor = Editor(mHost);
  bool running = false, namesKnown = false;
  double progress = -1.0;
  IRBatchReport report;
  IRExportResult exported;
  {
    // All of the editor's state is read in one hold of the lock, and the widgets are updated from
    // that reading after it is released.
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    running = editor.IRBatchRunning();
    progress = editor.IRBatchProgress();
    if (running || mBatchSeen) report = editor.IRBatch();
    namesKnown = editor.UserIRNamesKnown();
    exported = editor.IRExport();
  }
  gtk_widget_set_sensitive(mCancel, running);
  if (running || mBatchSeen) {
    // Progress can be below zero (it starts at -1 here), so it is clamped; 0.437 shows as "43 %".
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(mProgress), std::max(progress, 0.0));
    const std::string text =
        running ? std::to_string(static_cast<int>(std::max(progress, 0.0) * 100)) + " %" : "";
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(mProgress), text.c_str());
    // While running, the report starts with Importing..., afterwards with the batch's text; each
    // file follows with its slot when it got one and its status.
    std::string lines = running ? "Importing..." : report.text;
    for (const IRFileReport& f : report.files) {
      lines += "\n" + lib::FileNamePart(f.path);
      if (f.number >= 0) lines += " -> user IR " + std::to_string(f.number + 1);
      lines += std::string(": ") + IRFileStatusText(f.status);
      if (!f.text.empty()) lines += "\n    " + f.text;
    }
    gtk_text_buffer_set_text(mReport, lines.c_str(), -1);
  }
  // The poll after a batch ends resets the bar, refills the list the batch wrote and puts the
  // batch's text in the status over FillList's count line.
  if (mBatchSeen && !running) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(mProgress), 0.0);
    FillList(); // the slots the batch wrote
    ShowStatus(report.text);
  }
  // Following running, the end branch above runs on a single poll.
  mBatchSeen = running;
  // Names are waited for until known or for more than kNamePolls polls, about ten seconds at the
  // 200 ms timer; either way the list is refilled once.
  if (mNamesAsked && (namesKnown || ++mNameTicks > kNamePolls)) {
    mNamesAsked = false;
    FillList();
  }
  if (mExportSeen && exported.status != IRExportStatus::kReading) {
    mExportSeen = false;
    ShowStatus(exported.text);
  }
}

} // namespace zorel::window
