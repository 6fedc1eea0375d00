#pragma once

// What the controls of the layout do when the user works them. A table row
// names its control's action with one of these, e.g.
//   .action = OnClick<&ZorelControl::Reconnect>()
// so the row alone says what its control does.

#include "controls/IGraphics.h"
#include "controls/TextControls.h"
#include "editor/EditorPages.h"
#include "editor/FileOperations.h"
#include "editor/PresetSelector.h"
#include "editor/ZorelControl.h"
#include "ui/LayoutSpec.h"

namespace zorel::ui {

namespace actions {

using igraphics::IActionFunction;
using igraphics::IControl;

// The picture buttons run their action on press and on release and never
// change their own value: the owner shows the pressed frame, so a value of
// 0 means this call is the press.
inline bool IsPress(const IControl* button) {
  return button->Value() < 0.5;
}

// The object an operation belongs to: the editor or one of its parts.
template <class Owner> struct OwnerOf;
template <class C, class R, class... A> struct OwnerOf<R (C::*)(A...)> { using Type = C; };
inline ZorelControl& Part(ZorelControl& editor, ZorelControl*) {
  return editor;
}
inline EditorPages& Part(ZorelControl& editor, EditorPages*) {
  return editor.Pages();
}
inline PresetSelector& Part(ZorelControl& editor, PresetSelector*) {
  return editor.Selection();
}
inline FileOperations& Part(ZorelControl& editor, FileOperations*) {
  return editor.Files();
}

template <auto Operation> auto* Target(ZorelControl& editor) {
  using Owner = typename OwnerOf<decltype(Operation)>::Type;
  return &Part(editor, static_cast<Owner*>(nullptr));
}

template <auto Operation, auto... Arguments> IActionFunction Click(ZorelControl& editor, int) {
  return [e = Target<Operation>(editor)](IControl*) { (e->*Operation)(Arguments...); };
}

template <auto Operation> IActionFunction PressAndRelease(ZorelControl& editor, int) {
  return [e = Target<Operation>(editor)](IControl* c) { (e->*Operation)(IsPress(c)); };
}

// A lit model or type button stays as it is: nothing is applied or sent.
template <auto Operation> IActionFunction PressOfRow(ZorelControl& editor, int row) {
  return [e = Target<Operation>(editor), row](IControl* c) {
    if (IsPress(c)) (e->*Operation)(row);
  };
}

template <auto Operation> IActionFunction TextCommit(ZorelControl& editor, int) {
  return [e = Target<Operation>(editor)](IControl* c) {
    if (auto* text = dynamic_cast<igraphics::ITextControl*>(c)) (e->*Operation)(text->GetText());
  };
}

template <const char* const* Group> IActionFunction HideGroup(ZorelControl&, int) {
  return [](IControl* c) {
    if (igraphics::IGraphics* g = c->GetUI())
      g->ForEachInGroup(*Group, [](IControl* page) { page->SetHidden(true); });
  };
}

} // namespace actions

// The editor's `Operation` with `Arguments`, each time the control is worked.
template <auto Operation, auto... Arguments> constexpr Action OnClick() {
  return {&actions::Click<Operation, Arguments...>};
}

// `Operation` with true on a picture button's press, false on its release.
template <auto Operation> constexpr Action OnPressAndRelease() {
  return {&actions::PressAndRelease<Operation>};
}

// `Operation` with the row of a row template's button (the model or
// ambience type), on the press only.
template <auto Operation> constexpr Action OnPressOfRow() {
  return {&actions::PressOfRow<Operation>};
}

// `Operation` with the text the user has just committed.
template <auto Operation> constexpr Action OnTextCommit() {
  return {&actions::TextCommit<Operation>};
}

// Hides the page the control belongs to: the backdrops that only close it.
template <const char* const* Group> constexpr Action HideOwnGroup() {
  return {&actions::HideGroup<Group>};
}

} // namespace zorel::ui
