/*
 * Fills the IR working buffer from a chosen WAV file and turns that buffer into a block for a
 * slot. ImportWav runs DecodeWavForImport (dialog, decode, copy into mIRBuffer) and then
 * PrepareIRUpload. PrepareIRUpload reads mIRBuffer, stores the gain in mIRGain, builds the block
 * and writes the slot file, so the buffer must hold the samples before it is called. DecodeWavFile
 * is the dialog-free step both paths share.
 */
#include "library/IRUpload.h"

#include <algorithm>
#include <cmath>

#include "formats/NameText.h"
#include "library/LibraryPaths.h"

namespace zorel::lib {

double ComputeIRGain(std::span<const double> samples) {
  double sum = 0.0;
  // Only the first kIRBlockSamples samples count; a shorter span is summed whole.
  for (double x : samples.first(std::min(samples.size(), kIRBlockSamples))) sum += x * x;
  // For example, a sum of squares of 2.0 gives 1 / (1.414 x 1.414) x 1.2 = 0.6.
  const double g = 1.0 / (std::sqrt(sum) * std::sqrt(2.0)) * 1.2;
  return g > 1.0 ? 1.0 : g; // silence divides by zero: g is infinite, so 1.0
}

PreparedIRUpload PrepareIRUpload(SlotCache& cache, const NameField& name, int number) {
  LibraryTables& tables = cache.Tables();
  // mIRGain is set as a side effect, so later readers of the tables see the gain of the block
  // built here.
  const double g = ComputeIRGain(tables.mIRBuffer);
  tables.mIRGain = g;
  PreparedIRUpload prepared;
  prepared.block = BuildIRBlock(GainToWord(g), name, tables.mIRBuffer);
  prepared.number = number;
  // slotWritten only records whether the slot file was written; the block is returned either way.
  prepared.slotWritten = cache.WriteIRSlot(number, prepared.block);
  prepared.name = TrimName(name);
  return prepared;
}

std::string WavImportBaseName(const std::string& path) {
  std::string base = FileNamePart(path);
  // Drops the last four characters without checking that they are an extension, so "a.wav" gives
  // "a" and a name of four characters or fewer gives an empty string.
  base.resize(base.size() > 4 ? base.size() - 4 : 0);
  return base;
}

NameField WavImportName(const std::string& path) {
  // A file name may hold any UTF-8; the IR's name travels in SysEx bodies
  // and shows on the pedal, so it holds ASCII only.
  return PadName(SanitizeName(WavImportBaseName(path)));
}

DecodedWav DecodeWavFile(const std::string& path) {
  DecodedWav decoded;
  decoded.path = path;
  const WavDecodeResult result = ReadWavIntoIRBuffer(path, decoded.samples);
  decoded.status = result.status;
  decoded.info = result.info;
  if (decoded.status != WavStatus::kDecoded) {
    decoded.outcome = WavImportOutcome::kRefused;
    return decoded;
  }
  decoded.outcome = WavImportOutcome::kPrepared;
  decoded.name = WavImportName(path);
  return decoded;
}

DecodedWav DecodeWavForImport(IModalServices& modal, std::string& lastWavFilePath,
                              SlotCache& cache) {
  std::string fileName = FileNamePart(lastWavFilePath);
  std::string folder = FolderPart(lastWavFilePath);
  modal.ChooseFileDialog(fileName, folder, FileAction::kOpen, "wav");
  // An empty name after the dialog means nothing was chosen: the default result reports
  // kNoFileChosen, and neither lastWavFilePath nor the buffer changes.
  if (fileName.empty()) return {};
  lastWavFilePath = fileName;
  DecodedWav decoded = DecodeWavFile(fileName);
  if (decoded.outcome != WavImportOutcome::kPrepared) {
    modal.ShowMessageDialog(WavImportErrorMessage(decoded.status), "", MessageBoxType::kOK);
    return decoded;
  }
  // Only a decoded file reaches the working buffer; a refused file leaves the buffer as it was.
  cache.Tables().mIRBuffer = decoded.samples;
  return decoded;
}

WavImportResult ImportWav(IModalServices& modal, std::string& lastWavFilePath, SlotCache& cache,
                          int uploadIRNumber) {
  const DecodedWav decoded = DecodeWavForImport(modal, lastWavFilePath, cache);
  WavImportResult result;
  result.outcome = decoded.outcome;
  result.status = decoded.status;
  // The upload stays empty unless decoding succeeded, so callers test the optional rather than the
  // status.
  if (decoded.outcome == WavImportOutcome::kPrepared)
    result.upload = PrepareIRUpload(cache, decoded.name, uploadIRNumber);
  return result;
}

} // namespace zorel::lib
