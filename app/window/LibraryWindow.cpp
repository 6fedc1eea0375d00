/*
 * The Library window: a GTK tool window with the pedal's slots on the left, the collection's
 * entries on the right (narrowed by the search and ordered by the sort choice), a button row, and
 * a history pane with the selected slot's versions and what restoring each would change. Data is
 * copied out of the editor under its EditorLock and the GTK models are filled after the lock is
 * released. A write (an entry loaded onto a slot, a version restored) is started through the
 * editor after AwaitResult notes the editor's rearrange-result count; the refresh timer's Poll
 * reports the result once that count changes. Close destroys the widgets, releases the models and
 * clears the rows, so Open can build the window again.
 */
#include "app/window/LibraryWindow.h"

#include <algorithm>
#include <mutex>
#include <span>

#include "app/window/ModalWait.h"
#include "app/window/StateDump.h"
#include "app/window/ToolWindow.h"
#include "editor/Librarian.h"
#include "editor/PresetSelector.h"
#include "library/SlotCache.h"
#include "protocol/codec/ParamIds.h"

namespace zorel::window {

namespace {

enum VersionColumn { kVersionNumber, kVersionDate, kVersionSource, kVersionColumns };
enum SlotColumn { kSlotIndex, kSlotNumber, kSlotName, kSlotColumns };
// kEntryRow holds an index into mEntryRows, not the entry's id; it stays valid only until
// FillEntries rebuilds the rows, and the id is looked up through it.
enum EntryColumn {
  kEntryRow,
  kEntryName,
  kEntryTags,
  kEntryNote,
  kEntryDate,
  kEntryOrigin,
  kEntryColumns
};

// The columns of the lists, left to right.
constexpr ListColumn kSlotColumnSpecs[] = {
    {"No", kSlotNumber, 1.0f, false},
    {"Preset on the pedal", kSlotName, 0.0f, true},
};
constexpr ListColumn kVersionColumnSpecs[] = {
    {"Version", kVersionNumber, 1.0f, false},
    {"First seen", kVersionDate, 0.0f, false},
    {"From", kVersionSource, 0.0f, true},
};
// No column shows kEntryRow: it only keys each row for the filter, the selection and the drag.
constexpr ListColumn kEntryColumnSpecs[] = {
    {"Name", kEntryName, 0.0f, true},    {"Tags", kEntryTags, 0.0f, false},
    {"Note", kEntryNote, 0.0f, true},    {"Added", kEntryDate, 0.0f, false},
    {"From", kEntryOrigin, 0.0f, false},
};

// The buttons under the lists, left to right.
constexpr ToolButton<LibraryWindow> kButtonSpecs[] = {
    {"_Save Slot to Collection...", &LibraryWindow::SaveSelectedSlot,
     "The selected slot's preset, with the user IRs it plays, as a new entry"},
    {"_Load onto Slot", &LibraryWindow::LoadSelectedEntry,
     "The selected entry onto the selected slot (what the slot holds goes into a snapshot "
     "first); dropping an entry on a slot does the same"},
};

// The fields of the save dialog, top to bottom.
struct FieldSpec {
  const char* label;
  const char* placeholder;
};
// AskEntryInfo reads the entries by position, so this order must stay name, tags, note.
constexpr FieldSpec kFieldSpecs[] = {
    {"_Name:", "the preset's own name"},
    {"_Tags:", "lead, live"},
    {"N_ote:", ""},
};

// Entries dragged within this window only.
GtkTargetEntry kEntryTarget = {const_cast<gchar*>("application/x-zorel-collection-entry"),
                               GTK_TARGET_SAME_APP, 0};

ZorelControl& Editor(AppHost& host) {
  return host.Editor();
}

GtkWidget* ListView(GtkTreeModel* model, std::span<const ListColumn> columns) {
  GtkWidget* view = gtk_tree_view_new_with_model(model);
  AppendListColumns(view, columns, false);
  return view;
}

// The model row at a point of the view's widget, or -1.
int RowAt(GtkWidget* view, int x, int y, int column) {
  // Event coordinates are in the widget's frame, which includes the header row; the path lookup
  // wants bin-window coordinates, hence the conversion. Off every row the result is -1, which
  // DropTarget refuses.
  GtkTreePath* path = nullptr;
  int bx = 0, by = 0;
  gtk_tree_view_convert_widget_to_bin_window_coords(GTK_TREE_VIEW(view), x, y, &bx, &by);
  if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(view), bx, by, &path, nullptr, nullptr, nullptr))
    return -1;
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  GtkTreeIter iter;
  int value = -1;
  if (gtk_tree_model_get_iter(model, &iter, path))
    gtk_tree_model_get(model, &iter, column, &value, -1);
  gtk_tree_path_free(path);
  return value;
}

// Selects the first row whose int column equals `wanted` and scrolls it into view; when no row
// matches, the selection is left as it was.
void SelectValue(GtkWidget* view, int column, int wanted) {
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  GtkTreeIter iter;
  for (bool ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter)) {
    int value = -1;
    gtk_tree_model_get(model, &iter, column, &value, -1);
    if (value != wanted) continue;
    gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &iter);
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
    return;
  }
}

} // namespace

// Closing here removes the refresh timer, whose callback holds this object's address.
LibraryWindow::~LibraryWindow() {
  Close();
}

// A second Open while the window exists only raises it.
void LibraryWindow::Open(GtkWindow* parent) {
  if (mWindow != nullptr) {
    gtk_window_present(GTK_WINDOW(mWindow));
    return;
  }
  mWindow = NewToolWindow(this, kLibraryTitle, 900, 560, parent);

  // Ctrl+F goes to the search from anywhere in the window, before a list
  // takes it for a search of its own.
  g_signal_connect(mWindow, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer self) -> gboolean {
                     // The keyval is lowered so Ctrl+Shift+F works too; any other key returns
                     // FALSE and goes on to the focused widget.
                     if ((key->state & GDK_CONTROL_MASK) == 0 ||
                         gdk_keyval_to_lower(key->keyval) != GDK_KEY_f)
                       return FALSE;
                     gtk_widget_grab_focus(static_cast<LibraryWindow*>(self)->mSearch);
                     return TRUE;
                   }),
                   this);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  mSearch = gtk_search_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(mSearch), "Search name, tags, note");
  gtk_entry_set_width_chars(GTK_ENTRY(mSearch), 28);
  mSort = gtk_combo_box_text_new();
  for (const char* choice : kLibrarySortChoices)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(mSort), choice);
  // Index 0 is "Name", the same sort SortOfChoice gives for 0.
  gtk_combo_box_set_active(GTK_COMBO_BOX(mSort), 0);
  gtk_widget_set_tooltip_text(mSort, "Order of the collection's entries");
  mStatus = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(mStatus), 1.0f);
  gtk_label_set_ellipsize(GTK_LABEL(mStatus), PANGO_ELLIPSIZE_END);
  gtk_box_pack_start(GTK_BOX(top), mSearch, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(top), gtk_label_new("Sort by"), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(top), mSort, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(top), mStatus, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), top, FALSE, FALSE, 0);
  GtkWidget* panes = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_paned_pack1(GTK_PANED(panes), BuildSlots(), FALSE, FALSE);
  gtk_paned_pack2(GTK_PANED(panes), BuildEntries(), TRUE, FALSE);
  gtk_paned_set_position(GTK_PANED(panes), 300);
  gtk_box_pack_start(GTK_BOX(box), panes, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), BuildButtons(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), BuildHistory(), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(mWindow), box);
  // Refiltering reruns the visible function over all rows; the empty status then shows the new
  // "shown of total" count.
  g_signal_connect(mSearch, "search-changed", G_CALLBACK(+[](GtkSearchEntry*, gpointer self) {
                     auto* w = static_cast<LibraryWindow*>(self);
                     gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(w->mEntryFiltered));
                     w->ShowStatus({});
                   }),
                   this);
  // The order comes from the collection's query, so a new sort fetches the entries again rather
  // than reordering the store.
  g_signal_connect(mSort, "changed", G_CALLBACK(+[](GtkComboBox*, gpointer self) {
                     static_cast<LibraryWindow*>(self)->FillEntries();
                   }),
                   this);

  {
    ZorelControl& editor = Editor(mHost);
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    // The result count at opening is the baseline Poll compares against.
    mResultsSeen = editor.RearrangeResultCount();
  }
  // Slots are filled before the editor's selected slot is selected in them, and the selection's
  // "changed" handler is connected only after that, so FillHistory runs once, explicitly, for the
  // slot selected at opening.
  FillSlots();
  FillEntries();
  {
    ZorelControl& editor = Editor(mHost);
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    SelectValue(mSlotView, kSlotIndex, editor.Selection().SelectedPresetSlot());
  }
  FillHistory();
  g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(mSlotView)), "changed",
                   G_CALLBACK(+[](GtkTreeSelection*, gpointer self) {
                     static_cast<LibraryWindow*>(self)->FillHistory();
                   }),
                   this);
  // Every kRefreshMs the window polls: new slot names, and the result of a write on its way.
  mTimer = g_timeout_add(kRefreshMs, &LibraryWindow::OnTimer, this);
  gtk_widget_show_all(mWindow);
  gtk_widget_grab_focus(mSearch);
}

GtkWidget* LibraryWindow::BuildSlots() {
  // Column types follow SlotColumn: the slot index as int, then number and name as strings.
  mSlotStore = gtk_list_store_new(kSlotColumns, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING);
  mSlotView = ListView(GTK_TREE_MODEL(mSlotStore), kSlotColumnSpecs);
  // GTK handles the drag motion and asks for the data itself; only this window's entry target,
  // same application only, is accepted, and OnDrop gets the data.
  gtk_drag_dest_set(mSlotView, GTK_DEST_DEFAULT_ALL, &kEntryTarget, 1, GDK_ACTION_COPY);
  g_signal_connect(mSlotView, "drag-data-received", G_CALLBACK(&LibraryWindow::OnDrop), this);
  return ScrolledList(mSlotView);
}

GtkWidget* LibraryWindow::BuildEntries() {
  // One int (the index into mEntryRows) and five strings, in EntryColumn order.
  mEntryStore = gtk_list_store_new(kEntryColumns, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING,
                                   G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
  // The filter shows the store's rows through the visible function below; the views hold the
  // filter, not the store.
  mEntryFiltered = gtk_tree_model_filter_new(GTK_TREE_MODEL(mEntryStore), nullptr);
  gtk_tree_model_filter_set_visible_func(
      GTK_TREE_MODEL_FILTER(mEntryFiltered),
      +[](GtkTreeModel* model, GtkTreeIter* iter, gpointer self) -> gboolean {
        auto* w = static_cast<LibraryWindow*>(self);
        int row = -1;
        gtk_tree_model_get(model, iter, kEntryRow, &row, -1);
        // A row whose index is not in mEntryRows is hidden rather than read out of range.
        if (row < 0 || row >= static_cast<int>(w->mEntryRows.size())) return FALSE;
        return EntryMatches(w->mEntryRows[static_cast<size_t>(row)],
                            gtk_entry_get_text(GTK_ENTRY(w->mSearch)));
      },
      this, nullptr);
  mEntryView = ListView(mEntryFiltered, kEntryColumnSpecs);
  // Entries are dragged with the left button; OnDragGet supplies the text.
  gtk_tree_view_enable_model_drag_source(GTK_TREE_VIEW(mEntryView), GDK_BUTTON1_MASK, &kEntryTarget,
                                         1, GDK_ACTION_COPY);
  g_signal_connect(mEntryView, "drag-data-get", G_CALLBACK(&LibraryWindow::OnDragGet), this);
  return ScrolledList(mEntryView);
}

GtkWidget* LibraryWindow::BuildButtons() {
  return ToolButtonRow(kButtonSpecs, this);
}

GtkWidget* LibraryWindow::BuildHistory() {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  mVersionStore = gtk_list_store_new(kVersionColumns, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING);
  mVersionView = ListView(GTK_TREE_MODEL(mVersionStore), kVersionColumnSpecs);
  g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(mVersionView)), "changed",
                   G_CALLBACK(+[](GtkTreeSelection*, gpointer self) {
                     static_cast<LibraryWindow*>(self)->ShowDifferences();
                   }),
                   this);
  GtkWidget* versions = ScrolledList(mVersionView);
  gtk_widget_set_size_request(versions, 380, 140);
  gtk_box_pack_start(GTK_BOX(row), versions, FALSE, FALSE, 0);
  GtkWidget* right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  GtkWidget* text = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_WORD_CHAR);
  mDifferences = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text));
  gtk_box_pack_start(GTK_BOX(right), ScrolledList(text), TRUE, TRUE, 0);
  GtkWidget* restore = gtk_button_new_with_mnemonic("_Restore This Version");
  gtk_widget_set_tooltip_text(restore, "The selected version back onto the slot (what it holds "
                                       "now goes into a snapshot first)");
  g_signal_connect(restore, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                     static_cast<LibraryWindow*>(self)->RestoreSelectedVersion();
                   }),
                   this);
  gtk_widget_set_halign(restore, GTK_ALIGN_END);
  gtk_box_pack_start(GTK_BOX(right), restore, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), right, TRUE, TRUE, 0);
  return row;
}

// The versions of the selected slot, newest first, each with what it
// would change in the slot as it is now.
void LibraryWindow::FillHistory() {
  // Nothing to fill before the history pane has been built or after Close.
  if (mVersionStore == nullptr) return;
  mHistorySlot = SelectedSlot();
  mVersions.clear();
  gtk_list_store_clear(mVersionStore);
  // With the list just cleared no version is selected, so the pane shows its prompt until versions
  // are listed.
  ShowDifferences();
  if (mHistorySlot < 0) return;
  std::vector<lib::SlotVersion> versions;
  {
    ZorelControl& editor = Editor(mHost);
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    zorel::Librarian& librarian = editor.Librarian();
    librarian.Flush();
    lib::SlotHistory& history = librarian.History();
    versions = history.Versions(HistorySerial(editor), mHistorySlot);
    const auto current = editor.Library().Slots().ReadPresetSlot(mHistorySlot);
    const auto param = [&editor](int i) -> const iplug::IParam* { return editor.ParamAt(i); };
    for (const lib::SlotVersion& v : versions) {
      VersionRow row;
      row.number = v.number;
      row.date = lib::FormatEntryDate(v.firstSeen);
      const auto payload = history.Payload(v.hash);
      // The version whose payload equals the slot's bytes as the library holds them now is the
      // current one.
      row.current = payload && current && *payload == *current;
      // Four cases in this order: the version's payload is gone, the slot's present state is
      // unknown, the version is what the slot holds, or the differences value by value.
      row.differences =
          !payload      ? "This version is no longer held by any file."
          : !current    ? "The library does not hold the slot as it is now."
          : row.current ? "What the slot holds now."
                        : DifferencesText(DescribeVersionDifferences(*current, *payload, param));
      mVersions.push_back(std::move(row));
    }
  }
  // mVersions keeps the history's order and the list gets them reversed, newest first: versions 1,
  // 2, 3 are listed 3, 2, 1. Lookups go by version number, so the reversal does not matter to
  // them.
  for (size_t i = versions.size(); i-- > 0;) {
    const VersionRow& row = mVersions[i];
    const std::string source = versions[i].source + (row.current ? " (current)" : "");
    GtkTreeIter iter;
    gtk_list_store_append(mVersionStore, &iter);
    gtk_list_store_set(mVersionStore, &iter, kVersionNumber, row.number, kVersionDate,
                       row.date.c_str(), kVersionSource, source.c_str(), -1);
  }
}

void LibraryWindow::ShowDifferences() {
  // The version is found by its number, not by its position in the list.
  const int number = SelectedInt(mVersionView, kVersionNumber);
  const auto it = std::find_if(mVersions.begin(), mVersions.end(),
                               [number](const VersionRow& v) { return v.number == number; });
  gtk_text_buffer_set_text(mDifferences,
                           it == mVersions.end()
                               ? "Select a version to see what restoring it would change."
                               : it->differences.c_str(),
                           -1);
}

void LibraryWindow::RestoreSelectedVersion() {
  const int number = SelectedInt(mVersionView, kVersionNumber);
  // Numbers below 1 are taken as no version selected.
  if (number < 1 || mHistorySlot < 0) {
    ShowStatus("Select the version to restore first.");
    return;
  }
  // One write at a time: results are matched only by the editor's count, so a second write would
  // have its result taken for the first one's.
  if (mLoadRunning) {
    ShowStatus("A write is on its way; wait for its result.");
    return;
  }
  const int slot = mHistorySlot;
  // The number as listed (with the patch offset) when the slot's row exists, else ShownSlot
  // without the offset.
  const std::string shown = slot < static_cast<int>(mSlotRows.size())
                                ? mSlotRows[static_cast<size_t>(slot)].number
                                : ShownSlot(slot, 0);
  // The count is taken before the write starts, so its result cannot come in before the baseline.
  AwaitResult("version " + std::to_string(number) + " of preset " + shown);
  RestoreSlotVersion(Editor(mHost), slot, number, true);
  // The restore may ask the user first, and the window may be closed by then; a closed window
  // awaits nothing.
  if (mWindow == nullptr) return;
  mLoadRunning = true;
  // An immediate poll catches a result the editor gave at once, a refusal say.
  Poll();
}

// The result of the write about to start is the next one the editor gives.
void LibraryWindow::AwaitResult(const std::string& what) {
  mLoading = what;
  ZorelControl& editor = Editor(mHost);
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  mResultsSeen = editor.RearrangeResultCount();
}

void LibraryWindow::OnDragGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                              gpointer self) {
  // Id 0 means no entry is selected; the drop then gets no data and OnDrop ignores it.
  const int64_t id = static_cast<LibraryWindow*>(self)->SelectedEntry();
  if (id <= 0) return;
  const std::string text = EntryDragText(id);
  // Format 8 marks the data as bytes.
  gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                         reinterpret_cast<const guchar*>(text.data()),
                         static_cast<gint>(text.size()));
}

// Carries the window and the drop to the idle callback on the heap; the callback deletes it.
struct PendingLoad {
  LibraryWindow* window;
  EntryDrop drop;
};

void LibraryWindow::OnDrop(GtkWidget* view, GdkDragContext*, gint x, gint y, GtkSelectionData* data,
                           guint, guint, gpointer self) {
  const guchar* bytes = gtk_selection_data_get_data(data);
  const gint length = gtk_selection_data_get_length(data);
  // Missing or empty data is no drop.
  if (bytes == nullptr || length <= 0) return;
  const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  const auto drop = DropTarget(text, RowAt(view, x, y, kSlotIndex));
  if (!drop) return;
  // The question of the load waits until the drag has ended.
  g_idle_add(
      +[](gpointer p) -> gboolean {
        auto* pending = static_cast<PendingLoad*>(p);
        // The window may have been closed between the drop and this idle turn; a closed window
        // loads nothing.
        if (pending->window->IsOpen())
          pending->window->Load(pending->drop.entry, pending->drop.slot);
        delete pending;
        return G_SOURCE_REMOVE;
      },
      new PendingLoad{static_cast<LibraryWindow*>(self), *drop});
}

void LibraryWindow::Close() {
  if (mWindow == nullptr) return;
  // The timer goes first so no poll reaches widgets that are being destroyed.
  g_source_remove(mTimer);
  mTimer = 0;
  gtk_widget_destroy(mWindow);
  // The stores and the filter were created by this window; these unrefs release its references,
  // the views having dropped theirs when destroyed.
  g_object_unref(mEntryFiltered);
  g_object_unref(mEntryStore);
  g_object_unref(mSlotStore);
  g_object_unref(mVersionStore);
  mWindow = mSlotView = mEntryView = mSearch = mSort = mStatus = nullptr;
  mSlotStore = mEntryStore = mVersionStore = nullptr;
  mVersionView = nullptr;
  mDifferences = nullptr;
  mVersions.clear();
  mHistorySlot = -1;
  mEntryFiltered = nullptr;
  mSlotRows.clear();
  mSlotTexts.clear();
  mEntryRows.clear();
  // A write still on its way is no longer awaited; mLastLoad keeps the last result for the dump.
  mLoadRunning = false;
}

gboolean LibraryWindow::OnTimer(gpointer self) {
  static_cast<LibraryWindow*>(self)->Poll();
  return G_SOURCE_CONTINUE;
}

void LibraryWindow::FillSlots() {
  ZorelControl& editor = Editor(mHost);
  std::vector<std::string> texts;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    // The row texts are copied under the lock and compared with the last copy, so an unchanged
    // list is not rebuilt at each poll and keeps its selection and scroll position.
    const auto& rows = editor.Library().Slots().Tables().mPresetRowTexts;
    texts.assign(rows.begin(), rows.end());
  }
  if (texts == mSlotTexts) return;
  // The selection is remembered by slot index before the store is cleared and selected again
  // after.
  const int selected = SelectedSlot();
  mSlotTexts = std::move(texts);
  mSlotRows.clear();
  gtk_list_store_clear(mSlotStore);
  for (size_t i = 0; i < mSlotTexts.size(); ++i) {
    // Row i is slot i; Dump relies on this to index mSlotRows by slot.
    mSlotRows.push_back(SlotRowFromText(static_cast<int>(i), mSlotTexts[i]));
    const LibrarySlotRow& row = mSlotRows.back();
    GtkTreeIter iter;
    gtk_list_store_append(mSlotStore, &iter);
    gtk_list_store_set(mSlotStore, &iter, kSlotIndex, row.slot, kSlotNumber, row.number.c_str(),
                       kSlotName, row.name.c_str(), -1);
  }
  if (selected >= 0) SelectValue(mSlotView, kSlotIndex, selected);
}

void LibraryWindow::FillEntries() {
  ZorelControl& editor = Editor(mHost);
  lib::CollectionQuery query;
  query.sort = SortOfChoice(gtk_combo_box_get_active(GTK_COMBO_BOX(mSort)));
  std::vector<lib::CollectionEntry> found;
  std::vector<std::string> messages;
  int offset = 0;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    found = editor.Librarian().Collection().Find(query);
    // TakeMessages hands over the librarian's messages once; they go to the status line.
    messages = editor.Librarian().TakeMessages();
    // The patch offset numbers each entry's slot of origin as the pedal shows it.
    offset = editor.ParamAt(kParamPatchOffset)->Int();
  }
  // The selected entry is remembered by id, since its row index changes with the rebuild or the
  // new sort.
  const int64_t selected = SelectedEntry();
  mEntryRows.clear();
  gtk_list_store_clear(mEntryStore);
  for (const lib::CollectionEntry& entry : found) {
    mEntryRows.push_back(EntryRowOf(entry, offset));
    const LibraryEntryRow& row = mEntryRows.back();
    // The list shows only the note's first line; the search still looks through all of it.
    const std::string note = row.note.substr(0, row.note.find('\n'));
    GtkTreeIter iter;
    gtk_list_store_append(mEntryStore, &iter);
    gtk_list_store_set(mEntryStore, &iter, kEntryRow, static_cast<int>(mEntryRows.size() - 1),
                       kEntryName, row.name.c_str(), kEntryTags, row.tags.c_str(), kEntryNote,
                       note.c_str(), kEntryDate, row.date.c_str(), kEntryOrigin, row.origin.c_str(),
                       -1);
  }
  if (selected > 0) {
    const auto it = std::find_if(mEntryRows.begin(), mEntryRows.end(),
                                 [&](const LibraryEntryRow& r) { return r.id == selected; });
    if (it != mEntryRows.end())
      SelectValue(mEntryView, kEntryRow, static_cast<int>(it - mEntryRows.begin()));
  }
  std::string text;
  for (const std::string& m : messages) text += (text.empty() ? "" : " ") + m;
  // With no messages the status falls back to the count of entries shown.
  ShowStatus(text);
}

void LibraryWindow::ShowStatus(const std::string& text) {
  if (mStatus == nullptr) return;
  if (!text.empty()) {
    gtk_label_set_text(GTK_LABEL(mStatus), text.c_str());
    return;
  }
  // Example: with 12 entries and the search hiding 9, the line reads "3 of 12 entries shown".
  const int shown = gtk_tree_model_iter_n_children(mEntryFiltered, nullptr);
  const std::string line =
      std::to_string(shown) + " of " + std::to_string(mEntryRows.size()) + " entries shown";
  gtk_label_set_text(GTK_LABEL(mStatus), line.c_str());
}

int LibraryWindow::SelectedSlot() const {
  return SelectedInt(mSlotView, kSlotIndex);
}

int64_t LibraryWindow::SelectedEntry() const {
  const int row = SelectedInt(mEntryView, kEntryRow);
  // Entry ids are positive, so 0 stands for no entry selected.
  return row >= 0 && row < static_cast<int>(mEntryRows.size())
             ? mEntryRows[static_cast<size_t>(row)].id
             : 0;
}

std::optional<lib::EntryInfo> LibraryWindow::AskEntryInfo(const LibrarySlotRow& slot) {
  const std::string title = "Save Preset " + slot.number + " to Collection";
  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      title.c_str(), GTK_WINDOW(mWindow),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "_Cancel",
      GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(box), 12);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  std::vector<GtkWidget*> entries;
  int top = 0;
  for (const FieldSpec& spec : kFieldSpecs) {
    GtkWidget* label = gtk_label_new_with_mnemonic(spec.label);
    gtk_label_set_xalign(GTK_LABEL(label), 1.0f);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry), spec.placeholder);
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 36);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
    gtk_grid_attach(GTK_GRID(grid), label, 0, top, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), entry, 1, top++, 1, 1);
    entries.push_back(entry);
  }
  // The name field starts with the slot's name; the tags field's single text goes to
  // NormalizeTags.
  gtk_entry_set_text(GTK_ENTRY(entries[0]), slot.name.c_str());
  gtk_box_pack_start(GTK_BOX(box), grid, FALSE, FALSE, 0);
  gtk_widget_show_all(dialog);
  // The dialog's nested loop keeps dispatching, so the refresh timer's polls go on while the user
  // types.
  const int response = ModalWait::RunDialog(GTK_DIALOG(dialog));
  std::optional<lib::EntryInfo> info;
  if (response == GTK_RESPONSE_OK) {
    info.emplace();
    info->name = gtk_entry_get_text(GTK_ENTRY(entries[0]));
    info->tags = lib::NormalizeTags({gtk_entry_get_text(GTK_ENTRY(entries[1]))});
    info->note = gtk_entry_get_text(GTK_ENTRY(entries[2]));
  }
  gtk_widget_destroy(dialog);
  return info;
}

void LibraryWindow::SaveSelectedSlot() {
  const int slot = SelectedSlot();
  if (slot < 0 || slot >= static_cast<int>(mSlotRows.size())) {
    ShowStatus("Select the slot to save first.");
    return;
  }
  // A copy: FillSlots may rebuild mSlotRows while the dialog is open.
  const LibrarySlotRow row = mSlotRows[static_cast<size_t>(slot)];
  const std::optional<lib::EntryInfo> info = AskEntryInfo(row);
  // The dialog may have outlived the window.
  if (!info || mWindow == nullptr) return;
  const lib::CollectionAddResult added = AddSlotToCollection(Editor(mHost), slot, *info);
  if (!added.Ok()) {
    ShowStatus(added.error);
    return;
  }
  FillEntries();
  // If the new entry is not among the rows found, the index equals the row count, no row holds it,
  // and nothing is selected.
  SelectValue(mEntryView, kEntryRow,
              static_cast<int>(
                  std::find_if(mEntryRows.begin(), mEntryRows.end(),
                               [&](const LibraryEntryRow& r) { return r.id == added.entry->id; }) -
                  mEntryRows.begin()));
  std::string text = "Preset " + row.number + " saved as entry \"" + added.entry->name + "\".";
  // A duplicate is only reported; the entry has been added all the same.
  if (!added.duplicates.empty())
    text += " The same preset is already entry \"" + added.duplicates.front().name + "\".";
  ShowStatus(text);
}

void LibraryWindow::LoadSelectedEntry() {
  const int64_t entry = SelectedEntry();
  const int slot = SelectedSlot();
  if (entry <= 0 || slot < 0) {
    ShowStatus("Select an entry and the slot to load it onto.");
    return;
  }
  Load(entry, slot);
}

void LibraryWindow::Load(int64_t entry, int slot) {
  if (mLoadRunning) {
    ShowStatus("A write is on its way; wait for its result.");
    return;
  }
  ZorelControl& editor = Editor(mHost);
  // A refused plan is recorded as a refused result so the dump shows it, and no write starts.
  const EntryLoadPlan plan = PlanEntryLoad(editor, std::to_string(entry), slot);
  if (!plan.entry) {
    mLastLoad = RearrangeResult{RearrangeStatus::kRefused, plan.problem};
    ShowStatus(plan.problem);
    return;
  }
  const std::string shown = slot < static_cast<int>(mSlotRows.size())
                                ? mSlotRows[static_cast<size_t>(slot)].number
                                : ShownSlot(slot, 0);
  AwaitResult("\"" + plan.entry->name + "\" onto preset " + shown);
  // The plan's note on user IRs, when there is one, follows on the status line.
  ShowStatus("Loading " + mLoading + "..." + (plan.irNote.empty() ? "" : " " + plan.irNote));
  // The question may be answered with the window closed; the result comes
  // at a poll either way, also when nothing was started.
  LoadCollectionEntry(editor, *plan.entry, slot, true);
  if (mWindow == nullptr) return;
  mLoadRunning = true;
  Poll();
}

void LibraryWindow::Poll() {
  if (mWindow == nullptr) return;
  // Slots are refreshed at every poll, also with no write running.
  FillSlots(); // names that came from the pedal, a load's read-back
  if (!mLoadRunning) return;
  ZorelControl& editor = Editor(mHost);
  std::optional<RearrangeResult> result;
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    // A changed count means the editor gave at least one result since AwaitResult; only the last
    // one is read.
    if (editor.RearrangeResultCount() != mResultsSeen) result = editor.LastRearrangeResult();
  }
  if (!result) return;
  mLoadRunning = false;
  mLastLoad = result;
  // A finished write can add a version to the slot's history, so the pane is filled again.
  FillHistory();
  ShowStatus("Write of " + mLoading + ": " + RearrangeStatusName(result->status) + ". " +
             result->text);
}

// A text dump of the window for tests and scripts, one line per list row; a closed window gives a
// single line.
std::string LibraryWindow::Dump() const {
  std::string out = "library open " + std::to_string(IsOpen() ? 1 : 0);
  if (!IsOpen()) return out + "\n";
  const int shown = gtk_tree_model_iter_n_children(mEntryFiltered, nullptr);
  out += " slots " + std::to_string(mSlotRows.size()) + " entries " +
         std::to_string(mEntryRows.size()) + " shown " + std::to_string(shown) + " sort " +
         std::to_string(gtk_combo_box_get_active(GTK_COMBO_BOX(mSort))) + " selected-slot " +
         std::to_string(SelectedSlot()) + " selected-entry " + std::to_string(SelectedEntry()) +
         " status " + Quoted(gtk_label_get_text(GTK_LABEL(mStatus))) + "\n";
  out += "library-write ";
  // "running" while a result is awaited, else the last result's status, or "none".
  out += mLoadRunning ? "running" : mLastLoad ? RearrangeStatusName(mLastLoad->status) : "none";
  out += " " + Quoted(mLastLoad ? mLastLoad->text : "") + "\n";
  // The entries shown, in order, and the slot rows on screen, each with
  // the point of its row on the screen (or "-" when scrolled away).
  const auto point = &RowPointText;
  GtkTreeIter iter;
  for (bool ok = gtk_tree_model_get_iter_first(mEntryFiltered, &iter); ok;
       ok = gtk_tree_model_iter_next(mEntryFiltered, &iter)) {
    int row = -1;
    gtk_tree_model_get(mEntryFiltered, &iter, kEntryRow, &row, -1);
    if (row < 0 || row >= static_cast<int>(mEntryRows.size())) continue;
    const LibraryEntryRow& e = mEntryRows[static_cast<size_t>(row)];
    out += "library-entry " + std::to_string(e.id) + " name " + Quoted(e.name) + " tags " +
           Quoted(e.tags) + " origin " + Quoted(e.origin) +
           point(mEntryView, mEntryFiltered, &iter) + "\n";
  }
  GtkTreeModel* slots = GTK_TREE_MODEL(mSlotStore);
  for (bool ok = gtk_tree_model_get_iter_first(slots, &iter); ok;
       ok = gtk_tree_model_iter_next(slots, &iter)) {
    const std::string at = point(mSlotView, slots, &iter);
    // Slot rows scrolled out of sight are left out; the entry list above is dumped whole.
    if (at == " at - -") continue;
    int slot = -1;
    gtk_tree_model_get(slots, &iter, kSlotIndex, &slot, -1);
    // The slot index is used as an index into mSlotRows, since FillSlots makes row i slot i.
    const LibrarySlotRow& r = mSlotRows[static_cast<size_t>(slot)];
    out += "library-slot " + std::to_string(r.slot) + " number " + r.number + " name " +
           Quoted(r.name) + at + "\n";
  }
  out += "library-history slot " + std::to_string(mHistorySlot) + " versions " +
         std::to_string(mVersions.size()) + "\n";
  // Newest first, as listed.
  GtkTreeModel* versions = GTK_TREE_MODEL(mVersionStore);
  for (bool ok = gtk_tree_model_get_iter_first(versions, &iter); ok;
       ok = gtk_tree_model_iter_next(versions, &iter)) {
    int number = 0;
    gtk_tree_model_get(versions, &iter, kVersionNumber, &number, -1);
    const auto v = std::find_if(mVersions.begin(), mVersions.end(),
                                [number](const VersionRow& r) { return r.number == number; });
    // A listed version not found in mVersions is skipped.
    if (v == mVersions.end()) continue;
    out += "library-version " + std::to_string(v->number) + " date " + Quoted(v->date) +
           " current " + std::to_string(v->current ? 1 : 0) + " differences " +
           Quoted(v->differences) + point(mVersionView, versions, &iter) + "\n";
  }
  return out;
}

} // namespace zorel::window
