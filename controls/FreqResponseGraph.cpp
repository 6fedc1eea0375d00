/*
 * Turns a block of impulse-response samples into a curve on a log-frequency, decibel grid.
 * SetSamples windows the samples, transforms them, keeps the magnitudes of the first half of the
 * bins, and resamples them onto log-spaced points (ComputeCurve). It then maps them to one height
 * per pixel column, smooths or copies them, clamps them, and cuts them into simplified polylines
 * (ComputeColumns, BuildCurvePath). Buffers sized by the FFT size come from Allocate and those
 * sized by the width come from BoundsChanged. Each setter recomputes only the stages its value
 * feeds and then redraws.
 */
#include "controls/FreqResponseGraph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/GraphLabels.h"

namespace igraphics {

namespace {

const Color kGridColor(255, 120, 120, 120);
constexpr float kGridLabelSize = 18.f;
constexpr float kCurveThickness = 3.f;
// Points of the curve closer than this to the line through their neighbours
// are not drawn: invisible under a 3-unit stroke, and most of its cost.
constexpr float kCurveTolerance = 0.1f;
constexpr size_t kMaxFftSize = 65536;
// Up to this many points the curve is stroked; more are filled as strips
// (FillCurveSpans).
constexpr size_t kMaxStrokedPoints = 96;

// The frequency grid lines that carry a label, and their labels.
constexpr struct {
  // Index into mFreqGrid: 2, 3, 7, 8, 12 and 13 hold 50, 100, 500, 1000, 5000 and 10000.
  int line;
  const char* text;
} kFreqLabels[] = {{2, "50Hz"}, {3, "100Hz"}, {7, "500Hz"},
                   {8, "1kHz"}, {12, "5kHz"}, {13, "10kHz"}};

// NaN and both infinities fail this check, so every setter below treats them as invalid.
bool Finite(double v) {
  return std::isfinite(v);
}

} // namespace

// Allocate must come first, since it sizes the spectrum and the bin positions. BoundsChanged then
// sizes the column buffers and computes columns from the zeroed spectrum, so no curve shows until
// samples arrive.
IFreqResponseGraph::IFreqResponseGraph(const Rect& bounds, const Color& curveColor)
    : IControl(bounds), mCurveColor(curveColor), mLabelText(14.f, COLOR_BLACK, "Roboto-Regular") {
  Allocate(mFftSize);
  ComputeGridPositions();
  BoundsChanged();
}

void IFreqResponseGraph::SetSamples(std::span<const double> samples) {
  const size_t n = mFftSize;
  for (size_t j = 0; j < n; ++j) {
    // Samples past the end of the span, or not finite, count as silence, so a short or damaged
    // block still fills the whole transform.
    const double s = j < samples.size() && Finite(samples[j]) ? samples[j] : 0.0;
    mRe[j] = s * mWindow[j];
    mIm[j] = 0.0;
  }
  // The transform works in place, leaving the spectrum in bin order in mRe and mIm.
  mFft.Transform(mRe, mIm);
  mMaxMagnitude = 0.0;
  // Only bins below Nyquist are kept, because the upper half of a real signal's spectrum mirrors
  // them.
  for (size_t i = 0; i < n / 2; ++i) {
    mMagnitude[i] = std::sqrt(mRe[i] * mRe[i] + mIm[i] * mIm[i]);
    mMaxMagnitude = std::max(mMaxMagnitude, mMagnitude[i]);
  }
  // Only new samples pass through the ballistics, and only unless SetNoBallistics(true) was
  // called.
  ComputeCurve(!mNoBallistics);
  Redraw();
}

void IFreqResponseGraph::SetSampleRate(double rate) {
  if (!Finite(rate) || rate <= 0.0) return;
  mSampleRate = rate;
  // The mapping from log-axis point to bin depends on the sample rate, so the bin positions are
  // rebuilt before the kept magnitudes are redrawn.
  ComputeBinPositions();
  ComputeCurve(false);
  Redraw();
}

void IFreqResponseGraph::SetFftSize(int n) {
  // Clamping before the cast keeps a negative n from wrapping to a huge size_t, which would pass
  // the upper-bound test in a confusing way.
  const auto size = static_cast<size_t>(std::max(n, 0));
  if (size < 2 || size > kMaxFftSize || !IsPowerOfTwo(size)) return;
  Allocate(size);
  // Allocate zeroed the log spectrum, so every column falls to -100 dB. That is clamped to the
  // bottom edge, which counts as outside, so no path is built.
  ComputeColumns(false);
  Redraw();
}

void IFreqResponseGraph::Allocate(size_t size) {
  mFftSize = size;
  // The cosine and bit-reversal tables are rebuilt only when the size actually changes.
  if (mFft.Size() != size) mFft = RadixTwoFft(size);
  mWindow.assign(size, 0.0);
  FillWindow(mWindowType, mWindow);
  mRe.assign(size, 0.0);
  mIm.assign(size, 0.0);
  mMagnitude.assign(size, 0.0);
  mLogSpectrum.assign(size, 0.0);
  mMaxMagnitude = 0.0;
  ComputeBinPositions();
}

void IFreqResponseGraph::SetNoBallistics(bool noBallistics) {
  // Takes effect from the next SetSamples. The current columns are left as they are.
  mNoBallistics = noBallistics;
}

void IFreqResponseGraph::SetRange(double minFreq, double maxFreq, double levelRange,
                                  double topLevel) {
  if (!Finite(minFreq) || !Finite(maxFreq) || !Finite(levelRange) || !Finite(topLevel) ||
      minFreq <= 0.0 || maxFreq <= minFreq || levelRange <= 0.0)
    return;
  mMinFreq = minFreq;
  mMaxFreq = maxFreq;
  mLevelRange = levelRange;
  mTopLevel = topLevel;
  // The grid positions, the bin positions and the curve all depend on the range, so all three are
  // recomputed.
  ComputeGridPositions();
  ComputeBinPositions();
  ComputeCurve(false);
  Redraw();
}

void IFreqResponseGraph::SetWindowType(int type) {
  // An out-of-range type falls back to 0, which FillWindow treats as the flat window. The new
  // window applies from the next SetSamples.
  mWindowType = type >= 0 && type < kNumWindowTypes ? type : 0;
  FillWindow(mWindowType, mWindow);
}

void IFreqResponseGraph::MouseOver(float x, float y, const MouseModifiers& mod) {
  // Only the position is stored here. DrawReadout turns it into frequency and level when the
  // control is drawn.
  mPointerX = x;
  mPointerY = y;
  mPointerOver = true;
  Redraw();
}

void IFreqResponseGraph::MouseLeave() {
  mPointerOver = false;
  Redraw();
}

void IFreqResponseGraph::BoundsChanged() {
  // One column per whole unit of width. A negative width gives zero columns, and then nothing is
  // built.
  const auto w = static_cast<size_t>(std::max(0.f, std::floor(mBounds.W())));
  mTarget.assign(w, 0.f);
  mColumns.assign(w, 0.f);
  mSmoothed.assign(w, 0.f);
  // Room for the worst case, so that new samples never allocate.
  mCurveIndices.reserve(w + 1);
  mRunStarts.reserve(w / 2 + 1);
  // Recomputes the columns at the new height and width from the kept log spectrum, without
  // smoothing.
  ComputeColumns(false);
}

void IFreqResponseGraph::ComputeGridPositions() {
  for (int i = 0; i < kNumFreqGridLines; ++i)
    mFreqGridPos[i] = FrequencyFraction(mFreqGrid[i], mMinFreq, mMaxFreq);
  for (int i = 0; i < kNumLevelGridLines; ++i)
    mLevelGridPos[i] = LevelFraction(mLevelGrid[i], mTopLevel, mLevelRange);
}

void IFreqResponseGraph::ComputeBinPositions() {
  // One position per kept bin, so the log-axis resolution follows the FFT size.
  mBinPositions.resize(mFftSize / 2);
  LogBinPositions(mBinPositions, mMinFreq, mMaxFreq, mSampleRate);
}

void IFreqResponseGraph::ComputeCurve(bool smooth) {
  const size_t bins = mFftSize / 2;
  ResampleAt(std::span(mMagnitude).first(bins), mBinPositions, std::span(mLogSpectrum).first(bins));
  ComputeColumns(smooth);
}

// mSmoothed keeps the unclamped heights, so the ballistics carry on from true values. Only the
// copy in mColumns is clamped for drawing.
void IFreqResponseGraph::ComputeColumns(bool smooth) {
  const float h = mBounds.H();
  LevelColumns(std::span(mLogSpectrum).first(mFftSize / 2), mTarget, h, mLevelRange, mTopLevel);
  if (smooth)
    ApplyBallistics(mTarget, mSmoothed, h);
  else
    std::copy(mTarget.begin(), mTarget.end(), mSmoothed.begin());
  std::copy(mSmoothed.begin(), mSmoothed.end(), mColumns.begin());
  ClampColumns(mColumns, h);
  BuildCurvePath();
}

// A segment is drawn from each column strictly inside the graph to the next
// one; runs of such segments become polylines with the points a drawing
// needs.
void IFreqResponseGraph::BuildCurvePath() {
  const float h = mBounds.H();
  // Columns clamped exactly to 0 or to the height lie on an edge and are treated as outside.
  const auto inside = [&](size_t c) { return mColumns[c] > 0.f && mColumns[c] < h; };
  mCurveIndices.clear();
  mRunStarts.clear();
  const size_t n = mColumns.size();
  for (size_t c = 0; c + 1 < n;) {
    if (!inside(c)) {
      ++c;
      continue;
    }
    // The run takes in the first column after the inside ones. For example, if columns 3 to 6 are
    // inside and 7 is not, the run is 3 to 7, so the curve reaches the point where it leaves.
    size_t end = c + 1;
    while (end + 1 < n && inside(end)) ++end;
    const size_t before = mCurveIndices.size();
    mRunStarts.push_back(before);
    // SimplifyPolyline returns indices relative to the run, and the next line shifts them to
    // column numbers.
    SimplifyPolyline(std::span(mColumns).subspan(c, end - c + 1), kCurveTolerance, mCurveIndices);
    for (size_t k = before; k < mCurveIndices.size(); ++k) mCurveIndices[k] += c;
    // The run's last column is either outside or the final column, so continuing from it never
    // starts a run twice.
    c = end;
  }
}

void IFreqResponseGraph::Draw(DrawContext& g) {
  // Drawn in layers: the grid goes under the curve, and the readout goes over both.
  DrawGrid(g);
  DrawCurve(g);
  if (mPointerOver) DrawReadout(g);
}

void IFreqResponseGraph::DrawGrid(DrawContext& g) const {
  const float l = mBounds.L, t = mBounds.T, w = mBounds.W(), h = mBounds.H();
  std::array<std::string, kNumLevelGridLines> levelTexts;
  for (int i = 0; i < kNumLevelGridLines; ++i) levelTexts[i] = LevelLabelText(mLevelGrid[i]);
  // One style is fitted against all nine level texts, so every edge label shares one size.
  const TextStyle label = FittedLabelStyle(
      g, mLabelText.WithSize(kGridLabelSize).WithFGColor(kGridColor), levelTexts, kEdgeLabelRoom);
  for (int i = 0; i < kNumFreqGridLines; ++i) {
    const float x = l + w * static_cast<float>(mFreqGridPos[i]);
    // Vertical lines start 20 units down, leaving the top strip free for the frequency labels.
    g.DrawLine(kGridColor, x, t + 20.f, x, t + h - 1.f, 1.f);
  }
  for (const auto& [line, text] : kFreqLabels) {
    const float x = l + w * static_cast<float>(mFreqGridPos[line]);
    // A 40-unit box centred on the line, in the top 20 units.
    g.DrawText(label, text, Rect(x - 20.f, t, x + 20.f, t + 20.f));
  }
  const TextStyle edgeLabel = label.WithAlign(EAlign::Far);
  for (int i = 0; i < kNumLevelGridLines; ++i) {
    const float y = t + h * static_cast<float>(mLevelGridPos[i]);
    // The 0 dB line is drawn 2 units thick. Every level line stops 40 units short of the right
    // edge, where its label sits.
    g.DrawLine(kGridColor, l, y, l + w - 40.f, y, mLevelGrid[i] == 0.0 ? 2.f : 1.f);
    g.DrawText(edgeLabel, LabelText(levelTexts[i]), EdgeLabelBox(mBounds, y));
  }
}

void IFreqResponseGraph::DrawCurve(DrawContext& g) const {
  if (mCurveIndices.empty()) return;
  // Above 96 kept points, stroking costs too much, so the fill path is used instead.
  if (mCurveIndices.size() > kMaxStrokedPoints) {
    FillCurveSpans(g);
    return;
  }
  const float l = mBounds.L, t = mBounds.T;
  g.PathClear();
  for (size_t r = 0; r < mRunStarts.size(); ++r) {
    const size_t first = mRunStarts[r];
    // A run's points end where the next run's start, or at the end of the list.
    const size_t last = r + 1 < mRunStarts.size() ? mRunStarts[r + 1] : mCurveIndices.size();
    for (size_t k = first; k < last; ++k) {
      const size_t c = mCurveIndices[k];
      // Column c sits c units from the left edge, and its value is its distance from the top.
      const float x = l + static_cast<float>(c), y = t + mColumns[c];
      if (k == first)
        g.PathMoveTo(x, y);
      else
        g.PathLineTo(x, y);
    }
  }
  StrokeOptions options;
  options.join = ELineJoin::Round;
  options.cap = ELineCap::Round;
  g.PathStroke(mCurveColor, kCurveThickness, options);
}

// A jagged response (noise in the IR, a comb of notches) keeps nearly
// every column after simplifying; its stroke would cost milliseconds. What
// the stroke would cover is filled instead, one column of device pixels
// at a time.
void IFreqResponseGraph::FillCurveSpans(DrawContext& g) const {
  const float l = mBounds.L, t = mBounds.T;
  const float step = g.DevicePixel();
  for (size_t r = 0; r < mRunStarts.size(); ++r) {
    // Each run fills from its first column to its last. SimplifyPolyline always keeps a run's last
    // point, so end - 1 indexes it.
    const size_t first = mCurveIndices[mRunStarts[r]];
    const size_t end = r + 1 < mRunStarts.size() ? mRunStarts[r + 1] : mCurveIndices.size();
    const size_t last = mCurveIndices[end - 1];
    // Half the curve thickness as the radius makes the fill cover the same band the stroke would.
    StrokeSpansOf(std::span(mColumns).subspan(first, last - first + 1), 0.5f * kCurveThickness,
                  step, mSpans);
    // The spans are measured from the top edge of the graph and are shifted to drawing coordinates
    // here.
    for (float& y : mSpans.top) y += t;
    for (float& y : mSpans.bottom) y += t;
    // mSpans.from is zero or negative, so the strips start just left of the run's first column,
    // where the round end reaches.
    g.FillColumnSpans(mCurveColor, l + static_cast<float>(first) + mSpans.from, step, mSpans.top,
                      mSpans.bottom);
  }
}

void IFreqResponseGraph::DrawReadout(DrawContext& g) const {
  const float w = mBounds.W(), h = mBounds.H();
  // Stops before dividing by zero when the control has no area.
  if (w <= 0.f || h <= 0.f) return;
  const double freq = FrequencyAtFraction((mPointerX - mBounds.L) / w, mMinFreq, mMaxFreq);
  const double level = LevelAtFraction((mPointerY - mBounds.T) / h, mTopLevel, mLevelRange);
  const ReadoutBoxes boxes = ReadoutBoxesAt(mBounds, mPointerX, mPointerY);
  // Above 10 kHz the frequency is one digit longer than the box is wide.
  const std::array<std::string, 2> texts{FrequencyReadoutText(freq), GainReadoutText(level)};
  // The text size is fitted to the box width minus a 4-unit margin, for both lines together.
  const TextStyle style = FittedLabelStyle(g, mLabelText, texts, boxes.background.W() - 4.f);
  g.FillRect(mCurveColor, boxes.background);
  g.DrawText(style, texts[0], boxes.frequencyText);
  g.DrawText(style, texts[1], boxes.gainText);
}

} // namespace igraphics
