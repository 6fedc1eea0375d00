/*
 * Builds a plain-text dump of the main window and what it shows, one record per line of
 * space-separated fields, with strings escaped by Quoted. It covers window and surface geometry,
 * keyboard focus, editor state read under the editor lock, the monitor's newest rows, the user-IR
 * window, the library and sync dumps, other visible top-level windows, every surface control and
 * the items of an open popup menu.
 */
#include "app/window/StateDump.h"

#include <cstdio>
#include <mutex>

#include "controls/SpecialControls.h"
#include "controls/TextControls.h"
#include "editor/EditSession.h"
#include "editor/PresetSelector.h"

namespace zorel::window {

namespace {

// Caps the monitor rows in a dump, however many the monitor holds.
constexpr size_t kMonitorLinesShown = 5000;

// snprintf writes into a 512-byte buffer, so each piece is cut to 511 characters; callers add
// their own line ends.
void Line(std::string& out, const char* format, auto... args) {
  char line[512];
  std::snprintf(line, sizeof line, format, args...);
  out += line;
}

// A control with no values prints param -1 and value 0, an empty group prints "-", and text
// controls add their quoted text.
void DumpControl(std::string& out, igraphics::IGraphics& g, int index, igraphics::IControl& c) {
  const igraphics::Rect& r = c.Bounds();
  Line(out,
       "control %d tag %d group %s param %d hidden %d disabled %d value %.4f bounds %.1f %.1f "
       "%.1f %.1f",
       index, g.TagOf(&c), c.Group().empty() ? "-" : c.Group().c_str(),
       c.NValues() > 0 ? c.LinkedParam(0) : -1, c.IsHidden() ? 1 : 0, c.IsDisabled() ? 1 : 0,
       c.NValues() > 0 ? c.Value(0) : 0.0, r.L, r.T, r.R, r.B);
  if (const auto* text = dynamic_cast<const igraphics::ITextControl*>(&c))
    out += " text " + Quoted(text->GetText());
  out += '\n';
}

// The monitor's state and its newest rows.
void DumpMonitor(std::string& out, MonitorWindow& monitor) {
  Line(out, "monitor open %d paused %d lines %zu held %zu\n", monitor.IsOpen() ? 1 : 0,
       monitor.Paused() ? 1 : 0, monitor.Lines().size(), monitor.HeldLines());
  const auto& lines = monitor.Lines();
  // Only the newest rows: with 6200 lines, printing starts at index 1200.
  const size_t from = lines.size() > kMonitorLinesShown ? lines.size() - kMonitorLinesShown : 0;
  for (size_t i = from; i < lines.size(); ++i) out += "monitor-line " + Quoted(lines[i]) + "\n";
}

} // namespace

// Escapes only double quote, backslash and newline; every other byte, tabs and carriage returns
// included, passes through unchanged. Example: a"b becomes "a\"b".
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string DumpState(MainWindow& window) {
  std::string out;
  // A closed window gives this single line and nothing else.
  if (!window.IsOpen()) return "window closed\n";
  GtkWidget* top = GTK_WIDGET(window.Window());
  int x = 0, y = 0;
  // The origin stays 0,0 while the widget has no GdkWindow.
  if (GdkWindow* w = gtk_widget_get_window(top)) gdk_window_get_origin(w, &x, &y);
  out += "window " + Quoted(gtk_window_get_title(window.Window()));
  Line(out, " x %d y %d width %d height %d\n", x, y, gtk_widget_get_allocated_width(top),
       gtk_widget_get_allocated_height(top));

  SurfaceView& view = window.View();
  GtkWidget* area = view.DrawingArea();
  int sx = 0, sy = 0;
  if (GdkWindow* w = gtk_widget_get_window(area)) gdk_window_get_origin(w, &sx, &sy);
  const Size surface = view.OnScreen();
  igraphics::IGraphics* g = window.Graphics();
  Line(out, "surface x %d y %d width %d height %d scale %.4f screen-scale %d\n", sx, sy,
       surface.width, surface.height, g ? g->GetDrawScale() : 0.f,
       gtk_widget_get_scale_factor(area));
  Line(out, "frames %llu\n", static_cast<unsigned long long>(view.FramesDrawn()));
  // The control the keyboard operates, by its index among the controls.
  int focus = -1;
  // Stays -1 without graphics or focus; otherwise it is the focused control's index, the same
  // index DumpControl prints.
  if (g != nullptr && g->KeyFocus() != nullptr)
    for (int i = 0; i < g->ControlCount(); ++i)
      if (g->GetControl(i) == g->KeyFocus()) focus = i;
  // Without graphics the ring bounds are an empty Rect.
  const igraphics::Rect ring = g != nullptr ? g->FocusRingBounds() : igraphics::Rect();
  Line(out, "focus control %d ring %d ring-bounds %.1f %.1f %.1f %.1f\n", focus,
       g != nullptr && g->FocusRingShown() ? 1 : 0, ring.L, ring.T, ring.R, ring.B);

  ZorelControl& editor = window.Host().Editor();
  {
    std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
    Line(out, "editor connected %d preset %d selected %d\n", editor.State().mConnected ? 1 : 0,
         editor.State().mCurrentPresetSlot, editor.Selection().SelectedPresetSlot());
    // The 20 ms tick sleeps while it has nothing to do.
    Line(out, "tick running %d\n", editor.BaseTickRunning() ? 1 : 0);
    // The preset's values 0..73 in order, and where undo and compare stand.
    out += "preset-values";
    // One integer per preset parameter, in parameter order.
    for (int i = 0; i < kNumPresetParams; ++i) Line(out, " %d", editor.ParamAt(i)->Int());
    Line(out, "\nhistory undo %zu redo %zu comparing %d\n", editor.Edits().History().UndoCount(),
         editor.Edits().History().RedoCount(), editor.Edits().Comparing() ? 1 : 0);
  }
  DumpMonitor(out, window.Monitor());
  UserIRsWindow& irs = window.UserIRs();
  Line(out, "user-irs open %d rows %d status ", irs.IsOpen() ? 1 : 0, irs.RowsShown());
  out += Quoted(irs.Status()) + "\n";
  out += window.Library().Dump();
  out += window.Sync().Dump();
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    // Skips the main window, hidden windows, the open monitor and popup-type windows, so only
    // dialogs and other top-level windows are listed.
    if (w == window.Window() || !gtk_widget_get_visible(GTK_WIDGET(w))) continue;
    if (window.Monitor().IsOpen() && w == window.Monitor().Window()) continue;
    if (gtk_window_get_window_type(w) != GTK_WINDOW_TOPLEVEL) continue;
    const char* title = gtk_window_get_title(w);
    out += "dialog " + Quoted(title ? title : "");
    // A message box says what it asks: scripts tell one question from another.
    if (GTK_IS_MESSAGE_DIALOG(w)) {
      gchar* text = nullptr;
      // The text comes back as a newly allocated copy, so it is freed with g_free once quoted.
      g_object_get(w, "text", &text, nullptr);
      out += " text " + Quoted(text ? text : "");
      g_free(text);
    }
    out += "\n";
  }
  g_list_free(toplevels);
  // Controls and popup items are listed only when the window has graphics.
  if (g != nullptr) {
    for (int i = 0; i < g->ControlCount(); ++i) DumpControl(out, *g, i, *g->GetControl(i));
    // A menu open on the surface (a parameter's values, the drop menu of a
    // preset row), item by item with the surface rectangle of each.
    if (const igraphics::IPopupMenuControl* popup = g->PopupMenuControl();
        popup != nullptr && popup->IsOpen()) {
      for (int i = 0; i < popup->Menu().NItems(); ++i) {
        const igraphics::Rect r = popup->ItemBounds(i);
        out += "popup-item " + Quoted(popup->Menu().GetItem(i).text);
        Line(out, " bounds %.1f %.1f %.1f %.1f\n", r.L, r.T, r.R, r.B);
      }
    }
  }
  return out;
}

} // namespace zorel::window
