/*
 * A test double for IControlSurface that turns each call into one short text line in `calls`. Some
 * calls also keep the latest tag text, value or hidden flag per tag, the IR list hint and the
 * response samples, so a test can read either the call sequence or the final state. Every override
 * goes through Log, which also counts the calls made from any thread other than the one that built
 * the object. Tests then look for exact lines with Has.
 */
#pragma once

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "editor/ControlSurface.h"

namespace zorel::test {

// A control surface that logs each call as text and keeps tag state, and
// notes every call made off its owning thread.
class RecordingSurface : public IControlSurface {
public:
  // One entry per call, in call order; repeated calls give repeated entries.
  std::vector<std::string> calls;
  // Only the last text per tag is kept; later calls overwrite earlier ones.
  std::map<int, std::string> texts;
  std::string irListHint;
  std::map<int, double> values;
  std::map<int, bool> hidden;
  // Set when the object is constructed, so the thread that builds the surface is its owner.
  std::thread::id owner = std::this_thread::get_id();
  int offThreadCalls = 0;

  void Log(std::string s) {
    // The count is taken before the push, so an off-thread call is both counted and logged.
    if (std::this_thread::get_id() != owner) ++offThreadCalls;
    calls.push_back(std::move(s));
  }
  // Matches whole lines only, by a linear scan; returns false on an empty log.
  bool Has(const std::string& s) const {
    for (const auto& c : calls)
      if (c == s) return true;
    return false;
  }

  void ShowSection(int section) override { Log("section " + std::to_string(section)); }
  void SetGroupHidden(const char* g, bool h) override {
    Log(std::string(h ? "hide " : "show ") + g);
  }
  void SetGroupDisabled(const char* g, bool d) override {
    Log(std::string(d ? "disable " : "enable ") + g);
  }
  void SetParamControlsDisabled(int p, bool d) override {
    Log((d ? "disable param " : "enable param ") + std::to_string(p));
  }
  void ShowReadout(int tag, int p) override {
    Log("readout " + std::to_string(tag) + " " + std::to_string(p));
  }
  void ShowPunchFilterReadouts() override { Log("punch readouts"); }
  void ShowMidFilterReadouts() override { Log("mid readouts"); }
  void ShowHighFilterReadouts() override { Log("high readouts"); }
  void SetTagText(int tag, const std::string& t) override {
    texts[tag] = t;
    Log("text " + std::to_string(tag) + " " + t);
  }
  void SetTagTextColor(int tag, SurfaceColor c) override {
    // The four colour components are logged in a, r, g, b order, separated by commas.
    Log("color " + std::to_string(tag) + " " + std::to_string(c.a) + "," + std::to_string(c.r) +
        "," + std::to_string(c.g) + "," + std::to_string(c.b));
  }
  void SetTagValue(int tag, double v) override {
    values[tag] = v;
    // Only the tag goes into the log; tests read the number from `values`.
    Log("value " + std::to_string(tag));
  }
  void SetTagHidden(int tag, bool h) override {
    hidden[tag] = h;
    Log((h ? "hide tag " : "show tag ") + std::to_string(tag));
  }
  void SetTagDisabled(int tag, bool d) override {
    Log((d ? "disable tag " : "enable tag ") + std::to_string(tag));
  }
  void RedrawTag(int tag) override { Log("redraw " + std::to_string(tag)); }
  void MarkAllDirty() override { Log("dirty"); }
  void PlacePresetRow(int slot, float top, bool h) override {
    // The top is truncated to an int for the log, so 278.9 logs as 278.
    Log("row " + std::to_string(slot) + " " + std::to_string(static_cast<int>(top)) +
        (h ? " hidden" : " shown"));
  }
  // The third argument is ignored, and only the colour's alpha component is logged.
  void SetPresetRowColor(int slot, SurfaceColor c, bool) override {
    Log("row color " + std::to_string(slot) + " " + std::to_string(c.a));
  }
  void SetPresetRowText(int slot, const std::string& t) override {
    Log("row text " + std::to_string(slot) + " " + t);
  }
  void SetIRNameRowText(int row, const std::string& t) override {
    Log("ir row " + std::to_string(row) + " " + t);
  }
  void SetIRListHint(const std::string& t) override {
    irListHint = t;
    Log("ir hint " + t);
  }
  void SetIRNameRowColor(int row, SurfaceColor c) override {
    // Only the red component is logged.
    Log("ir row color " + std::to_string(row) + " " + std::to_string(c.r));
  }
  void SelectAmpModel(int m) override { Log("amp model " + std::to_string(m)); }
  void SelectAmbienceType(int t) override { Log("ambience " + std::to_string(t)); }
  void UpdateKnobLayer(bool pre, bool filter) override {
    // For example, pre=true and filter=true logs "knob layer pre b".
    Log(std::string("knob layer ") + (pre ? "pre" : "post") + (filter ? " b" : " a"));
  }
  // The fraction is not logged, only the text.
  void ShowProgress(double f, const std::string& t) override { Log("progress " + t); }
  void ShowMessage(const std::string& t) override { Log("message " + t); }
  void SetGateThreshold(double db) override { Log("gate threshold " + std::to_string(db)); }
  void SetGateRatio(double r) override { Log("gate ratio " + std::to_string(r)); }
  void SetCompressorThreshold(double db) override { Log("comp threshold " + std::to_string(db)); }
  void SetCompressorRatio(double r) override { Log("comp ratio " + std::to_string(r)); }
  void SetResponseSamples(ResponseSamples s) override {
    // The samples are kept whole here; the log only notes that the call happened.
    responseSamples = std::move(s);
    Log("response samples");
  }
  ResponseSamples responseSamples;
};

} // namespace zorel::test
