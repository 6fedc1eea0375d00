#pragma once

// The parts the secondary windows of the Tools menu (the MIDI monitor, the
// user IR list, the library) are made of, so that they open, close, list
// and offer their buttons alike.

#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "app/window/WindowKeys.h"

namespace zorel::window {

// A top-level window above `parent`, closed by its X or Ctrl+W through
// `owner->Close()` (which destroys it).
template <class Owner>
GtkWidget* NewToolWindow(Owner* owner, const char* title, int width, int height,
                         GtkWindow* parent) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  if (parent != nullptr) gtk_window_set_transient_for(GTK_WINDOW(window), parent);
  g_signal_connect(window, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<Owner*>(self)->Close();
                     return TRUE;
                   }),
                   owner);
  CloseOnCtrlW(
      window, +[](gpointer self) { static_cast<Owner*>(self)->Close(); }, owner);
  return window;
}

// A button of a tool window's row, left to right.
template <class Owner> struct ToolButton {
  const char* label;
  void (Owner::*action)();
  const char* tooltip;
};

// The row of buttons; `made` (when given) gets each button, in order.
template <class Owner, size_t N>
GtkWidget* ToolButtonRow(const ToolButton<Owner> (&specs)[N], Owner* owner,
                         GtkWidget** made = nullptr) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  for (const ToolButton<Owner>& spec : specs) {
    GtkWidget* button = gtk_button_new_with_mnemonic(spec.label);
    gtk_widget_set_tooltip_text(button, spec.tooltip);
    g_object_set_data(G_OBJECT(button), "spec", const_cast<ToolButton<Owner>*>(&spec));
    g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer self) {
                       const auto* s = static_cast<const ToolButton<Owner>*>(
                           g_object_get_data(G_OBJECT(b), "spec"));
                       (static_cast<Owner*>(self)->*(s->action))();
                     }),
                     owner);
    gtk_box_pack_start(GTK_BOX(row), button, FALSE, FALSE, 0);
    if (made != nullptr) *made++ = button;
  }
  return row;
}

// A text column of a list: its title, model column, alignment, and
// whether it takes the width left over.
struct ListColumn {
  const char* title;
  int column;
  float xalign;
  bool expand;
};

// The columns appended to `view`; `sortable` makes each sort by its own
// content when its header is clicked (an unsorted list cuts its expanding
// columns short instead).
inline void AppendListColumns(GtkWidget* view, std::span<const ListColumn> columns, bool sortable) {
  for (const ListColumn& spec : columns) {
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    g_object_set(cell, "xalign", spec.xalign, nullptr);
    // Only the columns that share the width left over are cut short.
    if (!sortable && spec.expand) g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    GtkTreeViewColumn* c =
        gtk_tree_view_column_new_with_attributes(spec.title, cell, "text", spec.column, nullptr);
    if (sortable) gtk_tree_view_column_set_sort_column_id(c, spec.column);
    gtk_tree_view_column_set_resizable(c, TRUE);
    gtk_tree_view_column_set_expand(c, spec.expand);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), c);
  }
}

// `child` in a window that scrolls both ways as needed.
inline GtkWidget* ScrolledList(GtkWidget* child) {
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), child);
  return scroll;
}

// The int in `column` of the selected row of a single-selection list, or
// `none` when nothing is selected.
inline int SelectedInt(GtkWidget* view, int column, int none = -1) {
  if (view == nullptr) return none;
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model,
                                       &iter))
    return none;
  int value = none;
  gtk_tree_model_get(model, &iter, column, &value, -1);
  return value;
}

// "x y" of a row's middle on the screen, or nothing when it is scrolled away.
inline std::optional<std::pair<int, int>> RowPoint(GtkWidget* view, GtkTreePath* path) {
  GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view));
  if (bin == nullptr || !gtk_widget_get_mapped(view)) return std::nullopt;
  GdkRectangle cell;
  gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path, nullptr, &cell);
  GdkRectangle visible;
  gtk_tree_view_get_visible_rect(GTK_TREE_VIEW(view), &visible);
  if (cell.height <= 0 || cell.y < 0 || cell.y + cell.height > visible.height) return std::nullopt;
  int ox = 0, oy = 0;
  gdk_window_get_origin(bin, &ox, &oy);
  return std::pair{ox + std::min(60, visible.width / 2), oy + cell.y + cell.height / 2};
}

// " at X Y" of a row of `model` shown in `view`, or " at - -" when it is
// scrolled away: --dump-state's way of saying where to click.
inline std::string RowPointText(GtkWidget* view, GtkTreeModel* model, GtkTreeIter* iter) {
  GtkTreePath* path = gtk_tree_model_get_path(model, iter);
  const auto p = RowPoint(view, path);
  gtk_tree_path_free(path);
  return p ? " at " + std::to_string(p->first) + " " + std::to_string(p->second) : " at - -";
}

} // namespace zorel::window
