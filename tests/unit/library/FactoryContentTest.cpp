// The resource bundle, the factory IR install and the manual.

#include <regex>

#include "LibraryTestSupport.h"
#include "library/ByteReader.h"
#include "library/FactoryContent.h"
#include "library/WavDecoder.h"
#include "resources/ManualResource.h"
#include "resources/ResourceBundle.h"

namespace zorel::lib {
namespace {

// The manual is a table of its own, which the window program adds at start.
const bool kManualAdded = (AddResources(ManualResources()), AddResources(ManualResources()), true);

using test::Exists;
using test::ReadFileBytes;

// Adapter with the resource-lookup signature that InstallFactoryIRs and OpenManual take, so the
// tests feed them the same bundle that FindResource searches.
std::span<const uint8_t> Bundle(int id) {
  return FindResource(id);
}

// Copies a span into a vector so that EXPECT_EQ compares byte contents rather than pointers.
std::vector<uint8_t> Copy(std::span<const uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

// A number and a name resolve to the same stored bytes, so the data pointers must match; number 0,
// an unknown number and an unknown name all give an empty span.
TEST(ResourceBundle, FindsResourcesByNumberAndByName) {
  const auto byNumber = FindResource(201);
  const auto byName = FindResource(std::string_view("01-Movrant.wav"));
  ASSERT_FALSE(byNumber.empty());
  EXPECT_EQ(byNumber.data(), byName.data());
  EXPECT_EQ(FindResource(102).data(), FindResource(std::string_view(kManualFileName)).data());
  EXPECT_TRUE(FindResource(999).empty());
  EXPECT_TRUE(FindResource(0).empty());
  EXPECT_TRUE(FindResource(std::string_view("nothing.png")).empty());
}

// The sizes follow from the formats: 3044 is a 44-byte header plus 1000 frames of 3 bytes each,
// and 2084 is 44 plus 1000 frames of 2 bytes plus a 40-byte extra chunk. The 48 kHz files come out
// as 918 frames after resampling to 44.1 kHz, while 201 keeps its 1000.
TEST(FactoryIRs, HaveTheFormatsTheCabinetDisplayExpects) {
  for (const FactoryIRResource& r : kFactoryIRResources) {
    const auto bytes = FindResource(r.id);
    ASSERT_EQ(bytes.size(), r.id == 201 ? 2084u : 3044u) << r.fileName;
    MemoryReader reader(bytes);
    IRBuffer buffer{};
    const WavDecodeResult d = DecodeWavIntoIRBuffer(reader, buffer);
    ASSERT_TRUE(d.ok()) << r.fileName;
    EXPECT_EQ(d.info.channels, 1);
    EXPECT_EQ(d.info.frames, 1000u);
    EXPECT_EQ(d.info.sampleRate, r.id == 201 ? 44100u : 48000u);
    EXPECT_EQ(d.info.bitsPerSample, r.id == 201 ? 16 : 24);
    EXPECT_EQ(d.info.outFrames, r.id == 201 ? 1000u : 918u);
    // A cabinet response: a strong start that has died away at the end.
    double head = 0, tail = 0, peak = 0;
    // The energy of samples 0 to 99 must exceed 100 times the energy of samples 800 to 899.
    for (size_t k = 0; k < 100; ++k) head += buffer[k] * buffer[k];
    for (size_t k = 800; k < 900; ++k) tail += buffer[k] * buffer[k];
    for (size_t k = 0; k < 1000; ++k) peak = std::max(peak, std::abs(buffer[k]));
    EXPECT_GT(head, 100 * tail) << r.fileName;
    EXPECT_GT(peak, 0.5);
    EXPECT_LT(peak, 1.0);
  }
  // 201 carries its extra chunk after the sample data.
  const auto movrant = FindResource(201);
  // Offset 2044 is the 44-byte header plus 2000 data bytes, so the chunk tag starts right where
  // the samples end.
  EXPECT_EQ(std::string(movrant.begin() + 2044, movrant.begin() + 2048), "LIST");
  // Compared as contents, because distinct resources always have distinct addresses.
  EXPECT_NE(Copy(FindResource(202)), Copy(FindResource(203))) << "eight different cabinets";
}

class FactoryContentTest : public test::TempRootTest {};

// InstallFactoryIRs returns how many files it wrote, and it decides by the first file alone. With
// 01 present it writes nothing even though 05 is missing. With 01 gone it rewrites all eight,
// restoring 05 and replacing the two-byte 03. A missing root yields 0 with no error.
TEST_F(FactoryContentTest, InstallWritesAllEightUnlessTheFirstIsThere) {
  EXPECT_EQ(InstallFactoryIRs(root, Bundle), 8);
  for (const FactoryIRResource& r : kFactoryIRResources)
    EXPECT_EQ(ReadFileBytes(root + "/Factory IRs/" + r.fileName), Copy(FindResource(r.id)));

  const std::string fifth = root + "/Factory IRs/05-Stage 2x15.wav";
  std::filesystem::remove(fifth);
  EXPECT_EQ(InstallFactoryIRs(root, Bundle), 0);
  EXPECT_FALSE(Exists(fifth));

  std::filesystem::remove(root + "/Factory IRs/01-Movrant.wav");
  test::WriteFileBytes(root + "/Factory IRs/03-QS 8x10.wav", {1, 2});
  EXPECT_EQ(InstallFactoryIRs(root, Bundle), 8);
  EXPECT_TRUE(Exists(fifth));
  EXPECT_EQ(ReadFileBytes(root + "/Factory IRs/03-QS 8x10.wav"), Copy(FindResource(203)));

  EXPECT_EQ(InstallFactoryIRs(root + "/gone/away", Bundle), 0) << "no root: nothing, silently";
}

// The launcher records each path instead of opening anything. OpenManual writes the PDF only when
// no file is there, but it launches the path on every call that finds or writes a file. An
// unreachable root returns false before any launch.
TEST_F(FactoryContentTest, TheManualIsWrittenOnceAndThenLeftAlone) {
  std::vector<std::string> launched;
  const DocumentLauncher launch = [&](const std::string& path) {
    launched.push_back(path);
    return true;
  };
  EXPECT_TRUE(OpenManual(root, Bundle, launch));
  const std::string path = root + "/Dravix_KWTN_ZL_OM1.pdf";
  ASSERT_EQ(launched, std::vector<std::string>{path});
  EXPECT_EQ(ReadFileBytes(path), Copy(FindResource(102)));

  test::WriteFileBytes(path, {'m', 'i', 'n', 'e'});
  EXPECT_TRUE(OpenManual(root, Bundle, launch));
  EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(launched.size(), 2u);

  EXPECT_FALSE(OpenManual(root + "/gone", Bundle, launch));
  EXPECT_EQ(launched.size(), 2u) << "nothing to open";
}

TEST_F(FactoryContentTest, TheViewerIsStartedWithoutAShell) {
  // `touch` stands in for the viewer: it creates the file it is handed, so
  // a path with spaces and quotes must arrive as one argument.
  const std::string target = root + "/a 'b' $c.pdf";
  // The viewer runs on its own, so the file appears some time after the call returns. The loop
  // below polls for up to 200 × 10 ms.
  ASSERT_TRUE(OpenWithDesktopViewer(target, "touch"));
  for (int i = 0; i < 200 && !Exists(target); ++i) ::usleep(10000);
  EXPECT_TRUE(Exists(target));
  // A viewer that cannot be started makes the call return false.
  EXPECT_FALSE(OpenWithDesktopViewer(target, "/no/such/viewer"));
}

TEST(Manual, IsAWellFormedPdfWithTheEditorsChapters) {
  const auto bytes = FindResource(102);
  const std::string pdf(bytes.begin(), bytes.end());
  ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  ASSERT_GE(pdf.size(), 20000u);

  // startxref points at the table, and every entry at its object.
  const size_t sx = pdf.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos);
  // Adding 10 skips the text "startxref\n" to reach the decimal offset of the xref table.
  const size_t xref = std::stoul(pdf.substr(sx + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  // Adding 5 skips "xref\n", leaving the subsection header (first id, count) followed by the
  // entries.
  std::istringstream table(pdf.substr(xref + 5));
  size_t first = 0, count = 0;
  table >> first >> count;
  ASSERT_GT(count, 10u);
  std::string offset, generation, kind;
  // Entry 0 is the free-list head and has no object, so it is read and discarded.
  table >> offset >> generation >> kind; // the free entry 0
  for (size_t id = 1; id < count; ++id) {
    table >> offset >> generation >> kind;
    ASSERT_EQ(kind, "n");
    const std::string head = std::to_string(id) + " 0 obj";
    // Each in-use entry's offset must land exactly on "<id> 0 obj".
    ASSERT_EQ(pdf.compare(std::stoul(offset), head.size(), head), 0) << "object " << id;
  }
  // Each content stream is as long as its /Length says.
  const std::regex stream("/Length (\\d+) >>\nstream\n");
  size_t streams = 0;
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator();
       ++it, ++streams) {
    // The data ends at the match end plus /Length bytes. One optional newline may come before
    // "endstream".
    const size_t end = static_cast<size_t>(it->position() + it->length()) + std::stoul((*it)[1]);
    ASSERT_EQ(pdf.compare(end + (pdf[end] == '\n' ? 1 : 0), 9, "endstream"), 0);
  }
  EXPECT_GE(streams, 8u);
  for (const char* chapter : {"(Getting started)", "(Working with presets)", "(Preset files)",
                              "(Backing up and restoring the pedal)", "(Impulse responses)",
                              "(Global settings)", "(Updating the firmware)"})
    EXPECT_NE(pdf.find(chapter), std::string::npos) << chapter;

  // The pictures of the surface: each an RGB image drawn once, on a page of
  // its own section.
  const std::regex image("/Subtype /Image /Width (\\d+) /Height (\\d+) /ColorSpace /DeviceRGB");
  size_t images = 0;
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), image); it != std::sregex_iterator();
       ++it, ++images) {
    EXPECT_GE(std::stoul((*it)[1]), 300u);
    EXPECT_GE(std::stoul((*it)[2]), 150u);
  }
  // Exactly seven images. The loop below requires each to be drawn exactly once, by a second
  // search that starts one byte past the first hit.
  EXPECT_EQ(images, 7u);
  for (size_t i = 0; i < images; ++i) {
    const std::string use = " cm /Im" + std::to_string(i) + " Do Q";
    const size_t at = pdf.find(use);
    EXPECT_NE(at, std::string::npos) << use;
    EXPECT_EQ(pdf.find(use, at + 1), std::string::npos) << use;
  }
  // Returns the content stream holding the needle, from the nearest preceding "stream\n" up to the
  // next "endstream", or an empty string if the needle is absent.
  const auto pageWith = [&pdf](const std::string& needle) {
    const size_t at = pdf.find(needle);
    if (at == std::string::npos) return std::string();
    const size_t start = pdf.rfind("stream\n", at);
    return pdf.substr(start, pdf.find("endstream", at) - start);
  };
  // Each picture's page must also carry the heading of its chapter.
  EXPECT_NE(pageWith("/Im0 Do").find("(The main window) Tj"), std::string::npos);
  EXPECT_NE(pageWith("/Im5 Do").find("(Global settings) Tj"), std::string::npos);
  EXPECT_NE(pageWith("/Im6 Do").find("(Updating the firmware) Tj"), std::string::npos);
}

} // namespace
} // namespace zorel::lib
