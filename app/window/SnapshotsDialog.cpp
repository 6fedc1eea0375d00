/*
 * Lists the stored snapshots, in reverse of the store's order, each with a summary of what it
 * holds, and passes the one chosen with Restore to the editor. Also builds a panel that starts the
 * editor's MIDI link check and polls for its result from the main loop. The check is started and
 * its result read under the editor lock, while labels are changed only after the lock is released.
 * A heap LinkCheckView keeps the panel's button and label referenced from the click until the poll
 * sees the check end.
 */
#include "app/window/SnapshotsDialog.h"

#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "app/window/ModalWait.h"
#include "library/BulkFile.h"
#include "library/Snapshots.h"
#include "protocol/codec/SnapshotImage.h"

namespace zorel::window {

namespace {

constexpr int kResponseRestore = 1;

// Reads at most twice the bulk file maximum; a failed read reads "unreadable", a failed split
// "damaged", and a whole-pedal snapshot gets fixed wording that lists no slot count.
std::string Held(const lib::SnapshotStore& store, const lib::SnapshotInfo& info) {
  const auto bytes = store.Read(info, 2 * lib::kBulkFileMaxSize);
  if (!bytes) return "unreadable";
  const SnapshotParts parts = SplitSnapshotImage(*bytes);
  if (!parts.ok) return "damaged";
  if (parts.WholePedal())
    return "128 presets, " + std::to_string(parts.irNumbers.size()) + " user IRs, global settings";
  return std::to_string(parts.slots.size()) + " preset(s), " +
         std::to_string(parts.irNumbers.size()) + " user IR(s)";
}

// Holds one reference each to the button and the label, taken in OnCheckLink and released by
// PollLinkCheck.
struct LinkCheckView {
  AppHost* host = nullptr;
  GtkWidget* button = nullptr;
  GtkWidget* result = nullptr;
};

// Runs every 200 ms. While the check runs it keeps the timer; after that it copies the report
// under the lock, shows it, re-enables the button, drops both references and frees the view.
gboolean PollLinkCheck(gpointer data) {
  auto* view = static_cast<LinkCheckView*>(data);
  ZorelControl& editor = view->host->Editor();
  std::string report;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    const OperationResult& result = editor.State().mLinkCheckResult;
    // Returning from inside this block also releases the editor lock.
    if (result.Running()) return G_SOURCE_CONTINUE;
    report = result.text;
  }
  gtk_label_set_text(GTK_LABEL(view->result), report.c_str());
  gtk_widget_set_sensitive(view->button, TRUE);
  g_object_unref(view->result);
  g_object_unref(view->button);
  delete view;
  return G_SOURCE_REMOVE;
}

void OnCheckLink(GtkButton* button, gpointer data) {
  auto* host = static_cast<AppHost*>(data);
  // The label was attached to the button under "result" by LinkCheckPanel.
  GtkWidget* result = GTK_WIDGET(g_object_get_data(G_OBJECT(button), "result"));
  bool started = false;
  {
    ZorelControl& editor = host->Editor();
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    started = editor.StartLinkCheck();
  }
  // A check that did not start leaves the button enabled and only shows the busy message.
  if (!started) {
    gtk_label_set_text(GTK_LABEL(result),
                       "The pedal is busy; try again when the transfer has ended.");
    return;
  }
  gtk_label_set_text(GTK_LABEL(result), "Checking the MIDI link...");
  // Disabled until PollLinkCheck re-enables it, so no second check can be clicked in meanwhile.
  gtk_widget_set_sensitive(GTK_WIDGET(button), FALSE);
  // Held until the check ends, even when the dialog goes first.
  auto* view =
      new LinkCheckView{host, GTK_WIDGET(g_object_ref(button)), GTK_WIDGET(g_object_ref(result))};
  g_timeout_add(200, PollLinkCheck, view);
}

} // namespace

void RunSnapshotsDialog(GtkWindow* parent, AppHost& host) {
  ZorelControl& editor = host.Editor();
  const lib::SnapshotStore store(editor.Library().Root());
  std::vector<lib::SnapshotInfo> all = store.List();

  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      "Snapshots", parent,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "Restore",
      kResponseRestore, "Close", GTK_RESPONSE_CLOSE, nullptr);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(content), 8);
  const std::string intro = all.empty()
                                ? "No snapshots yet. One is written before every import, "
                                  "restore, store, factory reset and firmware update."
                                : "What the pedal held before each operation (newest first):";
  GtkWidget* label = gtk_label_new(intro.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_box_pack_start(GTK_BOX(content), label, FALSE, FALSE, 4);
  GtkWidget* list = gtk_list_box_new();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const std::string row = it->when + "   " + it->operation + "   " + Held(store, *it);
    GtkWidget* text = gtk_label_new(row.c_str());
    gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
    gtk_list_box_insert(GTK_LIST_BOX(list), text, -1);
  }
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(scroll, 560, 320);
  gtk_container_add(GTK_CONTAINER(scroll), list);
  gtk_box_pack_start(GTK_BOX(content), scroll, TRUE, TRUE, 0);
  // With no snapshots there is nothing to restore, so Restore is greyed out.
  gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), kResponseRestore, !all.empty());
  gtk_widget_show_all(dialog);

  const int response = ModalWait::RunDialog(GTK_DIALOG(dialog));
  std::string chosen;
  if (response == kResponseRestore) {
    // Restore with no row selected leaves `chosen` empty, and nothing is restored.
    GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(list));
    if (row != nullptr) {
      const int index = gtk_list_box_row_get_index(row);
      // Rows were added in reverse, so row i is all[size - 1 - i]: with 3 snapshots, row 0 is
      // all[2].
      chosen = all[all.size() - 1 - static_cast<size_t>(index)].name;
    }
  }
  gtk_widget_destroy(dialog);
  if (chosen.empty()) return;
  // The editor asks before anything is sent, and takes a snapshot first.
  editor.RestoreSnapshot(chosen);
}

// The label is stored on the button for OnCheckLink, and `host` is passed by address, so the host
// must outlive the button.
GtkWidget* LinkCheckPanel(AppHost& host) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  GtkWidget* button = gtk_button_new_with_mnemonic("Check MIDI _Link");
  gtk_widget_set_halign(button, GTK_ALIGN_START);
  GtkWidget* result = gtk_label_new("Sends a few harmless requests and counts the replies.");
  gtk_label_set_xalign(GTK_LABEL(result), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(result), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(result), 48);
  g_object_set_data(G_OBJECT(button), "result", result);
  g_signal_connect(button, "clicked", G_CALLBACK(OnCheckLink), &host);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), result, FALSE, FALSE, 0);
  return box;
}

} // namespace zorel::window
