/*
 * Shows the host's MIDI traffic log as a table with four columns. Opening builds the widgets,
 * starts the log if it is not running and adds a timer that takes new entries every kRefreshMs.
 * Each entry is formatted into a line and added as a row, or, while paused, held until resume.
 * mLines mirrors the table's rows in order, is capped at kMaxRows by dropping the oldest from
 * both, and is what Save writes. Closing stops the log, removes the timer, destroys the widgets
 * and clears all state; Open on an open window only raises it.
 */
#include "app/window/MonitorWindow.h"

#include <cstdio>
#include <fstream>

#include "app/window/ModalWait.h"
#include "app/window/ToolWindow.h"

namespace zorel::window {

namespace {

// These numbers index both the store and the view's columns; kColumns is their count and sizes the
// store.
enum Column { kColTime, kColDirection, kColLength, kColText, kColumns };

constexpr const char* kTextFilter = "*.txt";

// An xalign of 1.0 right-aligns the numeric columns. A monospaced font keeps the columns' digits
// lined up.
GtkWidget* AddColumn(GtkWidget* view, const char* title, int column, float align) {
  GtkCellRenderer* cell = gtk_cell_renderer_text_new();
  g_object_set(cell, "xalign", align, "family", "Monospace", nullptr);
  GtkTreeViewColumn* c =
      gtk_tree_view_column_new_with_attributes(title, cell, "text", column, nullptr);
  gtk_tree_view_column_set_resizable(c, TRUE);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), c);
  return view;
}

} // namespace

MonitorWindow::~MonitorWindow() {
  Close();
}

void MonitorWindow::Open(GtkWindow* parent) {
  if (mWindow != nullptr) {
    gtk_window_present(GTK_WINDOW(mWindow));
    return;
  }
  mWindow = NewToolWindow(this, kMonitorTitle, 640, 420, parent);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(box), 6);
  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  mPauseButton = gtk_toggle_button_new_with_mnemonic("_Pause");
  GtkWidget* clear = gtk_button_new_with_mnemonic("_Clear");
  GtkWidget* save = gtk_button_new_with_mnemonic("_Save...");
  // The "+" turns each captureless lambda into a function pointer for G_CALLBACK, and `this` comes
  // back as `self`.
  g_signal_connect(mPauseButton, "toggled", G_CALLBACK(+[](GtkToggleButton* b, gpointer self) {
                     static_cast<MonitorWindow*>(self)->SetPaused(gtk_toggle_button_get_active(b));
                   }),
                   this);
  g_signal_connect(clear, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                     static_cast<MonitorWindow*>(self)->Clear();
                   }),
                   this);
  g_signal_connect(save, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                     static_cast<MonitorWindow*>(self)->AskAndSave();
                   }),
                   this);
  mStatus = gtk_label_new("");
  gtk_widget_set_halign(mStatus, GTK_ALIGN_END);
  gtk_box_pack_start(GTK_BOX(buttons), mPauseButton, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(buttons), clear, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(buttons), save, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(buttons), mStatus, FALSE, FALSE, 0);

  // The store's own reference, from gtk_list_store_new, is dropped in Close. The view holds its
  // own reference.
  mStore = gtk_list_store_new(kColumns, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
  mView = gtk_tree_view_new_with_model(GTK_TREE_MODEL(mStore));
  AddColumn(mView, "Time (s)", kColTime, 1.0f);
  AddColumn(mView, "Dir", kColDirection, 0.0f);
  AddColumn(mView, "Bytes", kColLength, 1.0f);
  AddColumn(mView, "Message", kColText, 0.0f);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), mView);
  gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(mWindow), box);

  mFormatter.Reset();
  // Started already when the window was asked for at start-up, so that the
  // first messages of the connection are kept.
  if (!mHost.Traffic().Active()) mHost.Traffic().Start();
  // The source id is kept so Close can remove the timer, after which OnTimer is no longer called
  // with this object.
  mTimer = g_timeout_add(kRefreshMs, &MonitorWindow::OnTimer, this);
  UpdateStatus();
  gtk_widget_show_all(mWindow);
}

void MonitorWindow::Close() {
  if (mWindow == nullptr) return;
  // Nothing is logged any more: the ports are back to their bare cost.
  mHost.Traffic().Stop();
  g_source_remove(mTimer);
  mTimer = 0;
  gtk_widget_destroy(mWindow);
  // Drops the reference taken at creation. The destroyed view has already released its own.
  g_object_unref(mStore);
  mWindow = nullptr;
  mStore = nullptr;
  mView = mPauseButton = mStatus = nullptr;
  // A later Open starts with an empty table and unpaused.
  mLines.clear();
  mHeld.clear();
  mPaused = false;
}

gboolean MonitorWindow::OnTimer(gpointer self) {
  static_cast<MonitorWindow*>(self)->Refresh();
  // The timer keeps running until Close removes it.
  return G_SOURCE_CONTINUE;
}

void MonitorWindow::Refresh() {
  if (mWindow == nullptr) return;
  const std::vector<TrafficLog::Entry> entries = mHost.Traffic().Take();
  if (entries.empty()) return;
  for (const TrafficLog::Entry& entry : entries) {
    std::string line = mFormatter.Line(entry);
    // While paused, lines collect in mHeld, so the table and mLines stay as they were. The status
    // shows how many are waiting.
    if (mPaused)
      mHeld.push_back(std::move(line));
    else
      AddRow(line);
  }
  if (!mPaused) {
    // Follow the newest row.
    GtkTreeIter last;
    // The view scrolls to the last row only when not paused, so a paused table is not moved by new
    // traffic.
    const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(mStore), nullptr);
    if (rows > 0 &&
        gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(mStore), &last, nullptr, rows - 1)) {
      GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(mStore), &last);
      gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(mView), path, nullptr, FALSE, 0, 0);
      gtk_tree_path_free(path);
    }
  }
  UpdateStatus();
}

void MonitorWindow::AddRow(const std::string& line) {
  // The line's own columns: seconds, direction, length, then the words.
  double seconds = 0;
  char direction[8] = {};
  size_t length = 0;
  int textAt = 0;
  // The parsed fields are seconds, a direction of up to 7 characters (the buffer holds 8 with its
  // terminator), the length, and, through %n, where the message text begins. Fewer than 3
  // conversions drop the line from both the table and mLines. For example, "1.250 out 3 B0 07 64"
  // gives "1.250", "out", "3" and "B0 07 64".
  if (std::sscanf(line.c_str(), "%lf %7s %zu %n", &seconds, direction, &length, &textAt) < 3)
    return;
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", seconds);
  const std::string bytes = std::to_string(length);
  GtkTreeIter row;
  gtk_list_store_append(mStore, &row);
  gtk_list_store_set(mStore, &row, kColTime, time, kColDirection, direction, kColLength,
                     bytes.c_str(), kColText, line.c_str() + textAt, -1);
  mLines.push_back(line);
  // The oldest line leaves both mLines and the store, so the two stay aligned row for row.
  if (mLines.size() > kMaxRows) {
    mLines.pop_front();
    GtkTreeIter first;
    if (gtk_tree_model_get_iter_first(GTK_TREE_MODEL(mStore), &first))
      gtk_list_store_remove(mStore, &first);
  }
}

void MonitorWindow::SetPaused(bool paused) {
  // The early return also ends the recursion: set_active below emits "toggled" again, which calls
  // back here with the state already set.
  if (mWindow == nullptr || paused == mPaused) return;
  mPaused = paused;
  // Moves the button only when a caller other than the button changed the state.
  if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(mPauseButton)) != paused)
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(mPauseButton), paused);
  gtk_button_set_label(GTK_BUTTON(mPauseButton), paused ? "_Resume" : "_Pause");
  // Makes the underscore mark the mnemonic instead of showing as text.
  gtk_button_set_use_underline(GTK_BUTTON(mPauseButton), TRUE);
  if (!paused) {
    std::vector<std::string> held;
    // Swapping first leaves mHeld empty, and the held lines are then added in arrival order.
    held.swap(mHeld);
    for (const std::string& line : held) AddRow(line);
  }
  UpdateStatus();
}

// Clearing also drops the lines held while paused.
void MonitorWindow::Clear() {
  if (mWindow == nullptr) return;
  gtk_list_store_clear(mStore);
  mLines.clear();
  mHeld.clear();
  UpdateStatus();
}

void MonitorWindow::UpdateStatus() {
  // After Close the label is gone.
  if (mStatus == nullptr) return;
  char text[96];
  if (mPaused)
    std::snprintf(text, sizeof text, "%zu messages, paused (%zu new)", mLines.size(), mHeld.size());
  else
    std::snprintf(text, sizeof text, "%zu messages", mLines.size());
  gtk_label_set_text(GTK_LABEL(mStatus), text);
}

// Writes only mLines, the rows shown, not the lines held while paused. Any failure to open, write
// or close leaves the stream failed and is reported once, after close. A failed write may leave
// part of the file behind.
bool MonitorWindow::SaveTo(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : mLines) out << line << '\n';
  out.close();
  if (!out) {
    error = "The file \"" + path + "\" could not be written.";
    return false;
  }
  return true;
}

void MonitorWindow::AskAndSave() {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      "Save MIDI Monitor", GTK_WINDOW(mWindow), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
      GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), "midi-monitor.txt");
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "Text files (*.txt)");
  gtk_file_filter_add_pattern(filter, kTextFilter);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  // Run through ModalWait like the other dialogs; MainWindow::RequestClose checks
  // ModalWait::Depth() before closing.
  const int response = ModalWait::RunDialog(GTK_DIALOG(chooser));
  gchar* file = response == GTK_RESPONSE_ACCEPT
                    ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))
                    : nullptr;
  gtk_widget_destroy(chooser);
  // The window may have been closed while the dialog ran; then nothing is saved. g_free accepts
  // null.
  if (file == nullptr || mWindow == nullptr) {
    g_free(file);
    return;
  }
  std::string error;
  if (!SaveTo(file, error)) {
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(mWindow), GTK_DIALOG_MODAL,
                                            GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", error.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "");
    ModalWait::RunDialog(GTK_DIALOG(box));
    gtk_widget_destroy(box);
  }
  g_free(file);
}

} // namespace zorel::window
