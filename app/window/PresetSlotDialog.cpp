/*
 * Builds a modal dialog with a wrapped explanation, a preset spin box and, only when asked for, a
 * program-map check box, then runs it to a response, reads the widgets back, destroys it and turns
 * the number shown back into a slot.
 */
#include "app/window/PresetSlotDialog.h"

namespace zorel::window {

std::optional<int> AskPresetSlot(GtkWindow* parent, const std::string& title,
                                 const std::string& text, int initialSlot, int patchOffset,
                                 bool* fixProgramMap) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      title.c_str(), parent,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "_Cancel",
      GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(box), 12);
  gtk_box_set_spacing(GTK_BOX(box), 8);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_box_pack_start(GTK_BOX(row), gtk_label_new("Preset:"), FALSE, FALSE, 0);
  // The spin box counts in shown numbers, slots 0..127 shifted by the offset: with patchOffset 1
  // it runs 1..128, and initialSlot 5 shows as 6.
  GtkWidget* spin = gtk_spin_button_new_with_range(patchOffset, 127 + patchOffset, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), initialSlot + patchOffset);
  // Enter in the spin box triggers the default response, OK, so a typed number can be confirmed
  // from the keyboard.
  gtk_entry_set_activates_default(GTK_ENTRY(spin), TRUE);
  gtk_widget_set_name(spin, "preset-slot");
  gtk_box_pack_start(GTK_BOX(row), spin, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
  GtkWidget* map = nullptr;
  if (fixProgramMap != nullptr) {
    map = gtk_check_button_new_with_mnemonic(
        "Also make the program-change _map follow the moved presets");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(map), *fixProgramMap);
    gtk_box_pack_start(GTK_BOX(box), map, FALSE, FALSE, 0);
  }
  gtk_widget_show_all(dialog);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  // Commits text typed but not yet taken by the spin box, so the value read next is the one the
  // user sees.
  gtk_spin_button_update(GTK_SPIN_BUTTON(spin));
  const int shown = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin));
  // The check box state is written back even on Cancel, before the dialog is destroyed.
  if (map != nullptr) *fixProgramMap = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(map));
  gtk_widget_destroy(dialog);
  // Cancel or closing the dialog gives nullopt; otherwise the offset is taken back off, so a shown
  // 6 with offset 1 returns slot 5.
  if (response != GTK_RESPONSE_OK) return std::nullopt;
  return shown - patchOffset;
}

} // namespace zorel::window
