/*
 * Compares the offline copy of the pedal with the connected pedal, lists each place where they
 * differ, and carries out a per-row choice. A 500 ms watch timer (Watch, WatchConnection) opens
 * the window once per connection, after the pedal has been read, when the copy differs. Open
 * builds the widgets and starts a poll timer that drives the SyncRun that Apply creates; when the
 * run ends, Poll makes the plan again. The list stores each row's index into mRows, so selections
 * map back to mRows. MakeCopyThen seeds an offline copy from the editor before running a callback,
 * waiting up to 10 s for the pedal's details.
 */
#include "app/window/SyncWindow.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "app/window/StateDump.h"
#include "app/window/ToolWindow.h"
#include "editor/ZorelControl.h"
#include "protocol/PresetRearrange.h"
#include "protocol/codec/ParamIds.h"
#include "sim/StateFile.h"

namespace zorel::window {

namespace {

// Model columns; kRowIndex is not among the shown column specs and holds the row's position in
// mRows, and kColumns counts them for gtk_list_store_new.
enum Column {
  kRowIndex,
  kRowKind,
  kRowNumber,
  kRowOffline,
  kRowPedal,
  kRowDifferences,
  kRowChoice,
  kColumns
};

// The columns of the list, left to right.
constexpr ListColumn kColumnSpecs[] = {
    {"Kind", kRowKind, 0.0f, false},
    {"No", kRowNumber, 1.0f, false},
    {"Offline copy", kRowOffline, 0.0f, false},
    {"Pedal", kRowPedal, 0.0f, false},
    {"What differs (offline / pedal)", kRowDifferences, 0.0f, true},
    {"Choice", kRowChoice, 0.0f, false},
};

// The buttons under the list, left to right.
constexpr ToolButton<SyncWindow> kButtonSpecs[] = {
    {"_Send to Pedal", &SyncWindow::ChooseSend,
     "The selected rows: the offline copy's version goes to the pedal"},
    {"_Keep Pedal's", &SyncWindow::ChooseKeepPedal,
     "The selected rows: the pedal's version goes to the offline copy"},
    {"Keep _Both", &SyncWindow::ChooseKeepBoth,
     "The selected presets: the pedal's version goes to the collection, the offline one to the "
     "pedal"},
    {"_Apply", &SyncWindow::Apply,
     "Carries out the choice of every row; what each side holds goes into a snapshot first"},
    {"_Refresh", &SyncWindow::Refresh, "Compares the pedal and the offline copy again"},
};

// A row's choice as --dump-state names it.
const char* ChoiceToken(SyncChoice choice) {
  // Gives an empty token for a value outside the three cases.
  switch (choice) {
  case SyncChoice::kSendToPedal:
    return "send";
  case SyncChoice::kKeepPedal:
    return "keep-pedal";
  case SyncChoice::kKeepBoth:
    return "keep-both";
  }
  return "";
}

// Rows stand for the same place when kind, number and setting match.
bool SamePlace(const SyncRow& a, const SyncRow& b) {
  // Block and offset are compared too, so setting rows with the same kind and number stay apart;
  // MakePlan uses this to carry choices over.
  return a.kind == b.kind && a.number == b.number && a.block == b.block && a.offset == b.offset;
}

// Presets are shown through ShownSlot with the patch offset, and user IRs count from one (number 0
// shows as "1"); settings show no number.
std::string NumberText(const SyncRow& row, int patchOffset) {
  switch (row.kind) {
  case SyncKind::kPreset:
    return ShownSlot(row.number, patchOffset);
  case SyncKind::kUserIR:
    return std::to_string(row.number + 1);
  case SyncKind::kSetting:
    return "";
  }
  return "";
}

std::string JoinedDifferences(const SyncRow& row) {
  std::string text;
  // Joins with "; ": {"name", "gain"} gives "name; gain", and an empty list gives "".
  for (const std::string& d : row.differences) text += (text.empty() ? "" : "; ") + d;
  return text;
}

} // namespace

// The timers go first, so no callback reaches the object while it is torn down.
SyncWindow::~SyncWindow() {
  StopWatching();
  if (mSeedWait != 0) g_source_remove(mSeedWait);
  Close();
}

// Runs `then` at once when the pedal is not connected and read, or when an offline state file
// already exists. While a seed wait is pending, it returns without running or keeping the new
// `then`. Otherwise the copy is seeded now if the pedal's details are known; if not, they are
// requested and checked every 200 ms.
void SyncWindow::MakeCopyThen(std::function<void()> then) {
  ZorelControl& editor = mHost.Editor();
  bool connected = false;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    connected = editor.State().mConnected && editor.State().mCacheInSync;
  }
  if (mSeedWait != 0 || !connected ||
      std::filesystem::exists(OfflineStatePath(editor.Library().Root()))) {
    if (mSeedWait == 0) then();
    return;
  }
  mAfterSeed = std::move(then);
  if (PedalDetailsKnown(editor)) {
    SeedCopy();
    return;
  }
  RequestPedalDetails(editor);
  mSeedLooks = 0;
  mSeedWait = g_timeout_add(200, &SyncWindow::OnSeedWait, this);
}

// Seeds after at most 50 looks of 200 ms, with whatever details have arrived by then.
gboolean SyncWindow::OnSeedWait(gpointer data) {
  auto* self = static_cast<SyncWindow*>(data);
  constexpr int kLooks = 50; // 10 s: what is not read by then stays a new pedal's
  if (!PedalDetailsKnown(self->mHost.Editor()) && ++self->mSeedLooks < kLooks)
    return G_SOURCE_CONTINUE;
  self->mSeedWait = 0;
  self->SeedCopy();
  return G_SOURCE_REMOVE;
}

// A failure to create the directory is left in `ec`, and a failure to save is left in `error`;
// neither stops the callback.
void SyncWindow::SeedCopy() {
  ZorelControl& editor = mHost.Editor();
  const std::string root = editor.Library().Root();
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(OfflineRoot(root), ec);
  // A copy that cannot be written here is made from the library alone
  // when the offline window opens, which says why it cannot save.
  sim::SaveStateFile(OfflineStatePath(root), SeedFromEditor(editor), error);
  // The callback is moved out first, so it runs only once and mAfterSeed is empty while it runs.
  auto then = std::move(mAfterSeed);
  mAfterSeed = nullptr;
  if (then) then();
}

// The parent is kept for the window that WatchConnection may open, and a second call adds no
// second timer.
void SyncWindow::Watch(GtkWindow* parent) {
  mParent = parent;
  if (mWatch == 0) mWatch = g_timeout_add(500, &SyncWindow::OnWatch, this);
}

void SyncWindow::StopWatching() {
  if (mWatch != 0) g_source_remove(mWatch);
  mWatch = 0;
}

// Keeps running until StopWatching removes it.
gboolean SyncWindow::OnWatch(gpointer self) {
  static_cast<SyncWindow*>(self)->WatchConnection();
  return G_SOURCE_CONTINUE;
}

// Once per connection, when the pedal has been read: an offline copy that
// differs from it is offered at once.
void SyncWindow::WatchConnection() {
  // On a disconnect, mOffered and mDetailLooks are reset, so the next connection is offered again.
  ZorelControl& editor = mHost.Editor();
  bool ready = false;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    const SessionState& s = editor.State();
    if (!s.mConnected) {
      mOffered = false;
      mDetailLooks = 0;
      return;
    }
    ready = s.mCacheInSync && !s.BulkLoading();
  }
  // Waits while the pedal is still being read or bulk-loading; it does nothing once offered or
  // while the window is open.
  if (mOffered || !ready || IsOpen()) return;
  // Without an offline copy there is nothing to compare, and this connection counts as offered.
  if (!std::filesystem::exists(OfflineStatePath(editor.Library().Root()))) {
    mOffered = true;
    return;
  }
  if (!PedalDetailsKnown(editor)) {
    // Asked once (again while the pedal is busy, or after 10 s without an
    // answer), not at every look.
    constexpr int kLooksPerAsk = 20;
    // mDetailLooks starts at 0, so the first look asks, and then every 20th look does (20 × 500 ms
    // = 10 s). A refused request resets the count, so the next look asks again.
    if (mDetailLooks++ % kLooksPerAsk == 0 && !RequestPedalDetails(editor)) mDetailLooks = 0;
    return;
  }
  mOffered = true;
  MakePlan();
  // Opens only when the ready plan has at least one differing row.
  if (mPlan == Plan::kReady && !mRows.empty()) Open(mParent);
}

// Presents the window if it is already open; otherwise builds the status label, list, buttons and
// progress bar.
void SyncWindow::Open(GtkWindow* parent) {
  if (mWindow != nullptr) {
    gtk_window_present(GTK_WINDOW(mWindow));
    return;
  }
  mWindow = NewToolWindow(this, kSyncTitle, 980, 460, parent);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  mStatus = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(mStatus), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(mStatus), TRUE);
  gtk_box_pack_start(GTK_BOX(box), mStatus, FALSE, FALSE, 0);
  // One int and six string columns, in the order of Column.
  mStore = gtk_list_store_new(kColumns, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING,
                              G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
  mView = gtk_tree_view_new_with_model(GTK_TREE_MODEL(mStore));
  AppendListColumns(mView, kColumnSpecs, false);
  // Long lists of differences are cut in their column: whole in the tooltip.
  gtk_tree_view_set_tooltip_column(GTK_TREE_VIEW(mView), kRowDifferences);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(mView)),
                              GTK_SELECTION_MULTIPLE);
  gtk_box_pack_start(GTK_BOX(box), ScrolledList(mView), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), ToolButtonRow(kButtonSpecs, this), FALSE, FALSE, 0);
  mProgress = gtk_progress_bar_new();
  gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(mProgress), TRUE);
  gtk_progress_bar_set_text(GTK_PROGRESS_BAR(mProgress), "");
  gtk_box_pack_start(GTK_BOX(box), mProgress, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(mWindow), box);
  gtk_widget_show_all(mWindow);
  // The poll starts before the plan, because a plan still reading the pedal's details is finished
  // by Poll.
  mPoll = g_timeout_add(kPollMs, &SyncWindow::OnPoll, this);
  MakePlan();
  Fill();
  gtk_widget_grab_focus(mView);
}

// Removes the poll, destroys the widgets and drops this object's reference to the store. While
// Apply's Start is still on the stack (mStarting), mRun and mCopy are kept; Apply releases them
// when it returns and finds no window.
void SyncWindow::Close() {
  if (mWindow == nullptr) return;
  g_source_remove(mPoll);
  mPoll = 0;
  gtk_widget_destroy(mWindow);
  g_object_unref(mStore);
  mWindow = mView = mStatus = mProgress = nullptr;
  mStore = nullptr;
  mPlan = Plan::kNone;
  // Apply's question may be what is open: the run and the copy go once it
  // is answered.
  if (mStarting) return;
  // A run still writing the pedal ends there; its result is the editor's.
  mRun.reset();
  mCopy.reset();
}

gboolean SyncWindow::OnPoll(gpointer self) {
  static_cast<SyncWindow*>(self)->Poll();
  return G_SOURCE_CONTINUE;
}

// Refuses when the library root ends in kOfflineFolder, since the editor then works on the copy
// itself. An open copy is reused; a new OfflinePedal is kept only if it opens, and its error gets
// a prefix.
bool SyncWindow::OpenCopy(std::string& why) {
  ZorelControl& editor = mHost.Editor();
  const std::string root = editor.Library().Root();
  // The size check keeps compare from starting before the first character.
  if (root.size() >= std::string(kOfflineFolder).size() &&
      root.compare(root.size() - std::string(kOfflineFolder).size(), std::string::npos,
                   kOfflineFolder) == 0) {
    why = "The window works on the offline copy itself. Switch back to the pedal (File > Work "
          "Offline) to sync the two.";
    return false;
  }
  if (!std::filesystem::exists(OfflineStatePath(root))) {
    why = "There is no offline copy yet: File > Work Offline makes one.";
    return false;
  }
  if (mCopy) return true;
  auto copy = std::make_unique<OfflinePedal>(root);
  if (!copy->Open(why)) {
    why = "The offline copy cannot be opened: " + why;
    return false;
  }
  mCopy = std::move(copy);
  return true;
}

// Compares the two sides again; the choices made for rows that are still
// there stay.
void SyncWindow::MakePlan() {
  // The plan is kUnavailable when there is no copy or the pedal is not connected and read, and
  // kReading while the details are asked for (Poll plans again once they are known). It is kReady
  // once the rows are built.
  ZorelControl& editor = mHost.Editor();
  std::string why;
  if (!OpenCopy(why)) {
    mPlan = Plan::kUnavailable;
    mRows.clear();
    mStatusText = why;
    return;
  }
  bool connected = false;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    connected = editor.State().mConnected && editor.State().mCacheInSync;
  }
  if (!connected) {
    mPlan = Plan::kUnavailable;
    mRows.clear();
    mStatusText = "The pedal is not connected (or not read yet): the sync compares the offline "
                  "copy with the pedal as it is now.";
    return;
  }
  if (!PedalDetailsKnown(editor)) {
    RequestPedalDetails(editor);
    mPlan = Plan::kReading;
    mStatusText = "Reading the pedal's user IR names and MIDI settings...";
    return;
  }
  // Both images are kept, because Apply hands them to SyncRun together with the rows.
  mOfflineImage = WholeImage(mCopy->State());
  mPedalImage = PedalImageOf(editor);
  std::vector<SyncRow> rows = PlanSync(*mOfflineImage, *mPedalImage);
  // Each new row takes the choice of an old row at the same place; new places keep the choice
  // PlanSync gave them, and vanished rows drop out.
  for (SyncRow& row : rows)
    for (const SyncRow& old : mRows)
      if (SamePlace(row, old)) row.choice = old.choice;
  mRows = std::move(rows);
  mPlan = Plan::kReady;
  mStatusText =
      mRows.empty()
          ? "The pedal and the offline copy hold the same."
          : std::to_string(mRows.size()) +
                " places where the pedal and the offline copy differ. Choose per row, then "
                "Apply.";
}

// Refused while Apply is starting or a run is in progress.
void SyncWindow::Refresh() {
  if (mStarting || (mRun && mRun->Running())) {
    ShowStatus("The sync is on its way; wait for its result.");
    return;
  }
  MakePlan();
  Fill();
}

// Rebuilds the whole list from mRows and selects again the same indices, which after a new plan
// may be different places. The patch offset is read under the lock for the preset numbers.
void SyncWindow::Fill() {
  if (mWindow == nullptr) return;
  const std::vector<int> selected = SelectedRows();
  int offset = 0;
  {
    ZorelControl& editor = mHost.Editor();
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    offset = editor.ParamAt(kParamPatchOffset)->Int();
  }
  gtk_list_store_clear(mStore);
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(mView));
  for (size_t i = 0; i < mRows.size(); ++i) {
    const SyncRow& row = mRows[i];
    GtkTreeIter iter;
    gtk_list_store_append(mStore, &iter);
    // The list store copies the strings, so the temporaries behind c_str() may go at the end of
    // the statement.
    gtk_list_store_set(mStore, &iter, kRowIndex, static_cast<int>(i), kRowKind,
                       SyncKindName(row.kind), kRowNumber, NumberText(row, offset).c_str(),
                       kRowOffline, row.offlineName.c_str(), kRowPedal, row.pedalName.c_str(),
                       kRowDifferences, JoinedDifferences(row).c_str(), kRowChoice,
                       SyncChoiceName(row.choice), -1);
    if (std::find(selected.begin(), selected.end(), static_cast<int>(i)) != selected.end())
      gtk_tree_selection_select_iter(selection, &iter);
  }
  // With nothing selected, the cursor goes to the first row, so the keyboard has a row to act on.
  if (selected.empty() && !mRows.empty()) {
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(mView), first, nullptr, FALSE);
    gtk_tree_path_free(first);
  }
  ShowStatus(mStatusText);
}

void SyncWindow::ShowStatus(const std::string& text) {
  mStatusText = text;
  if (mStatus != nullptr) gtk_label_set_text(GTK_LABEL(mStatus), text.c_str());
}

// Reads each selected row's stored index rather than its path, and skips a row without a valid
// index; it returns an empty list when there is no window.
std::vector<int> SyncWindow::SelectedRows() const {
  std::vector<int> rows;
  if (mView == nullptr) return rows;
  GtkTreeModel* model = nullptr;
  GList* paths = gtk_tree_selection_get_selected_rows(
      gtk_tree_view_get_selection(GTK_TREE_VIEW(mView)), &model);
  for (GList* p = paths; p != nullptr; p = p->next) {
    GtkTreeIter iter;
    int index = -1;
    if (gtk_tree_model_get_iter(model, &iter, static_cast<GtkTreePath*>(p->data)))
      gtk_tree_model_get(model, &iter, kRowIndex, &index, -1);
    if (index >= 0) rows.push_back(index);
  }
  g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
  return rows;
}

// Sets the choice of each selected row, but Keep Both only on presets: with three rows selected
// and one of them a preset, two are refused and keep their choice. The refusal message replaces
// the status that Fill shows.
void SyncWindow::Choose(SyncChoice choice) {
  const std::vector<int> selected = SelectedRows();
  if (selected.empty()) {
    ShowStatus("Select the rows to choose for first.");
    return;
  }
  int refused = 0;
  for (int i : selected) {
    // The indices come from kRowIndex, which Fill wrote from the current mRows.
    SyncRow& row = mRows[static_cast<size_t>(i)];
    // Only a preset has a collection entry of its own.
    if (choice == SyncChoice::kKeepBoth && row.kind != SyncKind::kPreset) {
      ++refused;
      continue;
    }
    row.choice = choice;
  }
  Fill();
  if (refused > 0)
    ShowStatus(std::to_string(refused) +
               " of the selected rows are no presets: only a preset can be kept in the "
               "collection; their choice stays.");
}

void SyncWindow::ChooseSend() {
  Choose(SyncChoice::kSendToPedal);
}
void SyncWindow::ChooseKeepPedal() {
  Choose(SyncChoice::kKeepPedal);
}
void SyncWindow::ChooseKeepBoth() {
  Choose(SyncChoice::kKeepBoth);
}

// mStarting is held across Start, because Start may ask a question during which the poll and Close
// can run. Poll then returns early, and Close leaves mRun and mCopy alone.
void SyncWindow::Apply() {
  if (mStarting || (mRun && mRun->Running())) {
    ShowStatus("The sync is on its way; wait for its result.");
    return;
  }
  if (mPlan != Plan::kReady || !mCopy) {
    ShowStatus(mStatusText);
    return;
  }
  mRun = std::make_unique<SyncRun>(mHost.Editor(), *mCopy);
  ShowStatus("Applying...");
  mStarting = true;
  mRun->Start(*mOfflineImage, *mPedalImage, mRows, true);
  mStarting = false;
  // The question may have been answered with the window closed.
  if (mWindow == nullptr) {
    mRun.reset();
    mCopy.reset();
    return;
  }
  // Shows the first progress at once, without waiting for the next tick.
  Poll();
}

// Runs on every poll tick while the window is open: it finishes a plan waiting for details and
// steps the run.
void SyncWindow::Poll() {
  if (mWindow == nullptr) return;
  if (mPlan == Plan::kReading && PedalDetailsKnown(mHost.Editor())) {
    MakePlan();
    Fill();
  }
  if (!mRun) return;
  mRun->Step();
  if (mRun->Running()) {
    const double p = mRun->Progress();
    // A progress below zero shows as an empty bar.
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(mProgress), std::max(p, 0.0));
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(mProgress), mRun->Doing().c_str());
    return;
  }
  // Still asking (the poll runs under Apply's question): nothing yet.
  if (mStarting || !mRun->Result()) return;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(mProgress), 0.0);
  gtk_progress_bar_set_text(GTK_PROGRESS_BAR(mProgress), "");
  // Kept so the status line and Dump still report the result after the run is dropped.
  mLastResult = mRun->Result();
  mRun.reset();
  // What is left to sync, with the result above it.
  MakePlan();
  Fill();
  // Replaces the text MakePlan set with the result, shown above what is left to sync.
  ShowStatus(std::string("Sync ") + SyncStatusName(mLastResult->status) + ". " + mLastResult->text);
}

// Writes a "sync open" line and, when the window is open, the counts, a "sync-result" line and one
// "sync-row" per list row in list order. Each row is read from mRows through its stored index, and
// out-of-range indices are skipped. The number is the raw row number, not the shown text.
std::string SyncWindow::Dump() const {
  std::string out = "sync open " + std::to_string(IsOpen() ? 1 : 0);
  if (!IsOpen()) return out + "\n";
  out += " rows " + std::to_string(mRows.size()) + " selected " +
         std::to_string(SelectedRows().size()) + " running " +
         std::to_string(mRun && mRun->Running() ? 1 : 0) + " status " + Quoted(mStatusText) + "\n";
  out += "sync-result ";
  out += mLastResult ? SyncStatusName(mLastResult->status) : "none";
  out += " " + Quoted(mLastResult ? mLastResult->text : "") + "\n";
  GtkTreeModel* model = GTK_TREE_MODEL(mStore);
  GtkTreeIter iter;
  for (bool ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter)) {
    int index = -1;
    gtk_tree_model_get(model, &iter, kRowIndex, &index, -1);
    if (index < 0 || index >= static_cast<int>(mRows.size())) continue;
    const SyncRow& row = mRows[static_cast<size_t>(index)];
    out += "sync-row " + std::to_string(index) + " kind " + Quoted(SyncKindName(row.kind)) +
           " number " + std::to_string(row.number) + " choice " + ChoiceToken(row.choice) +
           " offline " + Quoted(row.offlineName) + " pedal " + Quoted(row.pedalName) +
           " differences " + Quoted(JoinedDifferences(row)) + RowPointText(mView, model, &iter) +
           "\n";
  }
  return out;
}

} // namespace zorel::window
