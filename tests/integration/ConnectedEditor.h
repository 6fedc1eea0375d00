#pragma once

// A fixture of an editor already connected to a healthy virtual pedal, with
// scripted dialogs: the start of every test of an action on the pedal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "library/ModalServices.h"
#include "tests/integration/PedalLink.h"
#include "tests/support/ScriptedModalServices.h"

namespace zorel::test {

// Whether a message box said exactly `text`.
inline bool Saw(const ScriptedModalServices& modal, const std::string& text) {
  for (const auto& m : modal.Messages())
    if (m.text == text) return true;
  return false;
}

// An editor and the virtual pedal on one in-process link, with scripted
// dialogs. The pedal is prepared before the editor meets it.
class PedalFixture : public ::testing::Test {
protected:
  // What the pedal holds when the editor first connects.
  virtual void PreparePedal(sim::PedalState&) {}
  // Connects a new editor; with `wholeRead`, until it has read every preset
  // and the current one after them.
  void Connect(bool wholeRead) {
    PreparePedal(pedal.Model().MutableState());
    h = std::make_unique<HeadlessEditor>(nullptr, library.root);
    h->Editor().SetModalServices(&modal);
    link = std::make_unique<Link>(Link{*h, pedal, {}});
    if (wholeRead) {
      ASSERT_TRUE(RunUntil(
          [&] { return st().mConnected && st().mCacheInSync && !st().BulkLoading(); }, 300000));
      link->Run(1000);
    } else {
      link->Run(4000);
      ASSERT_TRUE(Connected(*h));
    }
    link->log.clear();
  }
  // The editor goes before the link and the pedal it talks to.
  void TearDown() override {
    link.reset();
    h.reset();
  }
  ZorelControl& ed() { return h->Editor(); }
  SessionState& st() { return h->Editor().State(); }
  // The first snapshot of a pedal reads the settings blocks and user IRs the
  // cache lacks before the operation it guards goes out.
  void AwaitSnapshot() {
    for (int i = 0; i < 3000 && ed().SnapshotPending(); ++i) link->Run(100);
    ASSERT_FALSE(ed().SnapshotPending());
  }
  // Runs the link in 100 ms steps until `done` holds or `limitMs` passed.
  bool RunUntil(const std::function<bool()>& done, int limitMs = 300000) {
    for (int t = 0; t < limitMs; t += 100) {
      if (done()) return true;
      link->Run(100);
    }
    return done();
  }

  TempLibrary library;
  VirtualPedal pedal;
  ScriptedModalServices modal{MessageBoxResult::kOK};
  std::unique_ptr<HeadlessEditor> h;
  std::unique_ptr<Link> link;
};

// Connected: the pedal answered who it is.
class ConnectedEditor : public PedalFixture {
protected:
  void SetUp() override { Connect(false); }
};

// Connected and the whole pedal read into the cache.
class SyncedEditor : public PedalFixture {
protected:
  void SetUp() override { Connect(true); }
};

} // namespace zorel::test
