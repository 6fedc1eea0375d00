// Typesets the user manual from its marked-up text (resources/manual/
// manual.txt; the markup is described at the top of that file) into a PDF 1.4
// document: a title page, a contents page with links, numbered pages with a
// running header, and bookmarks for every chapter and section. Text is set in
// the standard Helvetica faces, which every PDF viewer has, so nothing needs
// to be embedded. Pictures are PNG files (8-bit RGB, not interlaced, as
// tools/render_manual_pictures.cpp writes them) from PICTURE_DIR; their
// compressed data goes into the PDF as it is, since PDF's Flate filter with
// the PNG predictors reads it directly.
//
//   gen_manual INPUT.txt OUTPUT.pdf VERSION [PICTURE_DIR]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Advance widths (1/1000 em) of the WinAnsi characters 32..126.
constexpr short kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};
// The same 95 advance widths for Helvetica-Bold, indexed by character code minus 32.
constexpr short kHelveticaBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
    611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
    278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

// The values index kFontNames and the three font objects in Write, so F1, F2 and F3 must stay in
// this order.
enum Font { kRegular, kBold, kOblique };
constexpr const char* kFontNames[] = {"F1", "F2", "F3"};
constexpr unsigned char kBullet = 0x95; // WinAnsi bullet, 350 units wide

double Width(const std::string& text, Font font, double size) {
  // Only kBold has its own table; oblique text is measured with the regular widths.
  const short* table = font == kBold ? kHelveticaBold : kHelvetica;
  double units = 0;
  for (unsigned char c : text) {
    if (c >= 32 && c <= 126)
      units += table[c - 32];
    else if (c == kBullet)
      units += 350;
    else if (c == 0x97 || c == 0x85) // em dash, ellipsis
      units += 1000;
    else // en dash, quotes, degree, multiply: near enough for line breaking
      units += 556;
  }
  // Widths add up in thousandths of an em and are scaled by the size; a bullet at 10.5 points is
  // 350 * 10.5 / 1000 = 3.675 points.
  return units * size / 1000.0;
}

// UTF-8 to WinAnsi for the few non-ASCII characters a manual uses.
std::string ToWinAnsi(const std::string& utf8) {
  static const std::map<std::string, char> kMap = {
      {"\u2013", '\x96'}, {"\u2014", '\x97'}, {"\u2019", '\x92'}, {"\u201C", '\x93'},
      {"\u201D", '\x94'}, {"\u00D7", '\xD7'}, {"\u2026", '\x85'}, {"\u00B0", '\xB0'}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // The lead byte gives the sequence length: 0xF0 and above mean 4 bytes, 0xE0 and above 3,
    // anything else 2. The whole sequence is looked up, so a three-byte em dash becomes the single
    // byte 0x97, and any unmapped sequence becomes '?'.
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    const auto it = kMap.find(utf8.substr(i, len));
    out.push_back(it != kMap.end() ? it->second : '?');
    i += len;
  }
  return out;
}

// Makes a PDF literal string: '(', ')' and '\' get a backslash so the parentheses stay balanced,
// and every other byte, WinAnsi ones included, passes through unchanged.
std::string PdfString(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + ")";
}

// Every coordinate and size goes out with two decimals, so 10.5 becomes "10.50".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// ---- The document read from the markup ----

enum class Kind { kChapter, kSection, kParagraph, kBullet, kNote, kBoldLine, kPicture };
struct Block {
  Kind kind;
  std::string text;
};
struct Source {
  std::string title;
  std::vector<std::string> subtitles;
  std::vector<Block> blocks;
};

// Reads the markup one line at a time. It strips a trailing CR, converts the line to WinAnsi,
// skips '#' lines, and lets the prefix choose the kind of block. A line with no prefix continues
// the open paragraph, bullet or note, joined with one space; otherwise it starts a new paragraph.
// For example, "- first" followed by "  second" gives the single bullet "first second".
Source Parse(std::istream& in) {
  Source src;
  std::string line;
  Block* open = nullptr; // the paragraph or bullet that takes continuation lines
  auto add = [&](Kind kind, std::string text) {
    src.blocks.push_back({kind, std::move(text)});
    // Only paragraphs, bullets and notes take continuation lines; headings, bold lines and
    // pictures close the open block.
    open = kind == Kind::kParagraph || kind == Kind::kBullet || kind == Kind::kNote
               ? &src.blocks.back()
               : nullptr;
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = ToWinAnsi(line);
    if (line.rfind("#", 0) == 0) continue;
    // A line of nothing but spaces ends continuation, so the next plain line starts a new
    // paragraph. Tabs do not count as blank here.
    if (line.find_first_not_of(' ') == std::string::npos) {
      open = nullptr;
      continue;
    }
    // Title and subtitle lines add no block and leave any open block as it is.
    if (line.rfind("=== ", 0) == 0)
      add(Kind::kSection, line.substr(4));
    else if (line.rfind("== ", 0) == 0)
      add(Kind::kChapter, line.substr(3));
    else if (line.rfind("=: ", 0) == 0)
      src.subtitles.push_back(line.substr(3));
    else if (line.rfind("= ", 0) == 0)
      src.title = line.substr(2);
    else if (line.rfind("- ", 0) == 0)
      add(Kind::kBullet, line.substr(2));
    else if (line.rfind("> ", 0) == 0)
      add(Kind::kNote, line.substr(2));
    else if (line.rfind("* ", 0) == 0)
      add(Kind::kBoldLine, line.substr(2));
    else if (line.rfind("! ", 0) == 0)
      add(Kind::kPicture, line.substr(2));
    else if (open)
      open->text += " " + line.substr(line.find_first_not_of(' '));
    else
      add(Kind::kParagraph, line);
    // src.blocks may have grown: re-point at the last block it holds
    if (open) open = &src.blocks.back();
  }
  return src;
}

// ---- Pictures ----

struct Image {
  std::string file;
  uint32_t width = 0, height = 0;
  std::string data; // the IDAT chunks joined: a zlib stream of PNG-filtered rows
};

// Reads four bytes at `at` as a big-endian number; the caller makes sure those bytes exist.
uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Reads a PNG that the PDF can take as it is; false with the reason otherwise.
bool ReadPng(const std::string& path, Image& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first eight bytes must match the PNG signature; a shorter file fails the compare.
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) {
    error = path + " is not a PNG file";
    return false;
  }
  bool header = false;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the next one starts
  // at at + 12 + length. The loop needs at least the 12 bytes of an empty chunk.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = BigEndian(bytes, at);
    // The length is compared against the bytes left, so at + 12 + length is never computed past
    // the end of the file; a chunk that runs past the end ends the scan.
    if (length > bytes.size() - at - 12) break;
    const std::string type = bytes.substr(at + 4, 4);
    // Offsets count from the chunk's start: width at 8, height at 12, bit depth at 16, colour type
    // at 17, interlace at 20.
    if (type == "IHDR" && length >= 13) {
      image.width = BigEndian(bytes, at + 8);
      image.height = BigEndian(bytes, at + 12);
      // bit depth 8, colour type 2 (RGB), interlace 0
      if (bytes[at + 16] != 8 || bytes[at + 17] != 2 || bytes[at + 20] != 0) {
        error = path + " is not an 8-bit RGB PNG without interlacing";
        return false;
      }
      // A zero width or height leaves header false, so the file is reported as damaged.
      header = image.width > 0 && image.height > 0;
    } else if (type == "IDAT") {
      // The IDAT chunks are joined in file order, which makes the single zlib stream the PDF image
      // object takes.
      image.data.append(bytes, at + 8, length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + size_t(length);
  }
  if (!header || image.data.empty()) {
    error = path + " is damaged or cut short";
    return false;
  }
  image.file = path;
  return true;
}

// The same name, such as "Im0", appears in the page resources and in each Do operator, so both
// must come from here.
std::string ImageName(size_t index) {
  return "Im" + std::to_string(index);
}

// ---- Layout ----

constexpr double kPageWidth = 595.0, kPageHeight = 842.0;
constexpr double kMarginLeft = 72.0, kMarginRight = 72.0, kMarginTop = 78.0, kMarginBottom = 72.0;
// An A4 page in points, which leaves 451 points of text width.
constexpr double kTextWidth = kPageWidth - kMarginLeft - kMarginRight;

// Rectangle in page coordinates; page indexes the final page list, with title and contents pages
// included.
struct Link {
  double x0, y0, x1, y1;
  int page;   // target page index
  double top; // target y
};

struct Page {
  std::string content;
  std::vector<Link> links;
};

// page is a body page index until main shifts it; top is the y a link or bookmark scrolls to.
struct Heading {
  bool chapter;
  std::string text;
  int page = 0;
  double top = 0;
};

// y is the baseline cursor and falls from the top margin. Each drawing call appends PDF operators
// to the last page, so NewPage has to run before anything is drawn.
class Layout {
public:
  std::vector<Page> pages;
  std::vector<Heading> headings;

  void NewPage() {
    pages.emplace_back();
    // Starts at 842 - 78 = 764 points from the bottom.
    y = kPageHeight - kMarginTop;
  }
  Page& Current() { return pages.back(); }

  void Text(double x, double baseline, Font font, double size, const std::string& text,
            double grey = 0.0) {
    // Each run sets its own grey, font and absolute position inside its own BT/ET, so nothing
    // carries over from one run to the next.
    Current().content += Num(grey) + " g BT /" + std::string(kFontNames[font]) + " " + Num(size) +
                         " Tf " + Num(x) + " " + Num(baseline) + " Td " + PdfString(text) +
                         " Tj ET\n";
  }
  void Rule(double x0, double y0, double x1, double y1, double width, double grey) {
    // Sets the stroke grey and width, then strokes one straight line.
    Current().content += Num(grey) + " G " + Num(width) + " w " + Num(x0) + " " + Num(y0) + " m " +
                         Num(x1) + " " + Num(y1) + " l S\n";
  }

  // Breaks `text` into lines no wider than `width`.
  static std::vector<std::string> Wrap(const std::string& text, Font font, double size,
                                       double width) {
    // Breaks greedily on whitespace, so runs of spaces collapse. A word wider than the width goes
    // on a line of its own and is never split, and empty text gives no lines.
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && Width(candidate, font, size) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }

  void Need(double height) {
    // Starts a new page when `height` more points would cross the bottom margin.
    if (y - height < kMarginBottom) NewPage();
  }

  void Paragraph(const std::string& text, Font font, double size, double indent, double leading,
                 double after, const std::string& marker = "") {
    // The page check runs for every line, so a paragraph can break across pages anywhere; `after`
    // is the space left below it.
    const auto lines = Wrap(text, font, size, kTextWidth - indent);
    for (size_t i = 0; i < lines.size(); ++i) {
      Need(leading);
      y -= leading;
      // The marker sits 12 points left of the text; with the bullet indent of 16 it lands 4 points
      // in from the margin.
      if (i == 0 && !marker.empty()) Text(kMarginLeft + indent - 12, y, kRegular, size, marker);
      Text(kMarginLeft + indent, y, font, size, lines[i]);
    }
    y -= after;
  }

  void Note(const std::string& text) {
    const double size = 10, leading = 14.5;
    const auto lines = Wrap(text, kOblique, size, kTextWidth - 16);
    // Asks for room for up to three lines first, so a note does not begin with a lone line at the
    // foot of a page.
    Need(leading * std::min<size_t>(lines.size(), 3) + 4);
    const double top = y - 2;
    for (const std::string& line : lines) {
      Need(leading);
      y -= leading;
      Text(kMarginLeft + 16, y, kOblique, size, line, 0.25);
    }
    // The bar is drawn once, after the text, on the page where the note ends, from the recorded
    // top down to just below the last line.
    Rule(kMarginLeft + 4, std::min(top, kPageHeight - kMarginTop), kMarginLeft + 4, y - 4, 2.0,
         0.6);
    y -= 10;
  }

  // A picture centred at 96 pixels per inch, never wider than the text,
  // with its caption below; kept on one page with the caption.
  void Picture(size_t index, const Image& image, const std::string& caption) {
    // 96 pixels per inch is 72/96 points per pixel. A 640×480 picture would be 480 points wide, so
    // it is cut to 451 and its height becomes 451 * 480 / 640 = 338.25.
    double w = std::min(kTextWidth, image.width * 72.0 / 96.0);
    double h = w * image.height / image.width;
    const auto lines = Wrap(caption, kOblique, 9, kTextWidth - 40);
    const double captionHeight = 12.0 * double(lines.size()) + 6;
    const double room = kPageHeight - kMarginTop - kMarginBottom - captionHeight - 16;
    // A picture taller than a page less its caption is scaled down with both sides, keeping its
    // proportions.
    if (h > room) {
      w *= room / h;
      h = room;
    }
    // The picture and its caption are asked for together, so both land on one page.
    Need(h + captionHeight + 16);
    y -= 8 + h;
    const double x = kMarginLeft + (kTextWidth - w) / 2;
    // The cm matrix stretches the image's unit square to w by h with its bottom-left corner at (x,
    // y); q and Q keep that transform from reaching later drawing.
    Current().content += "q " + Num(w) + " 0 0 " + Num(h) + " " + Num(x) + " " + Num(y) + " cm /" +
                         ImageName(index) + " Do Q\n";
    Current().content +=
        "0.6 G 0.5 w " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " re S\n";
    y -= 4;
    for (const std::string& line : lines) {
      y -= 12;
      // Each caption line is centred on the page, not on the picture.
      Text(kPageWidth / 2 - Width(line, kOblique, 9) / 2, y, kOblique, 9, line, 0.3);
    }
    y -= 14;
  }

  void Chapter(const std::string& text) {
    NewPage();
    // A chapter always opens a page, and its target sits 10 points above the current y.
    headings.push_back({true, text, int(pages.size()) - 1, y + 10});
    y -= 24;
    Text(kMarginLeft, y, kBold, 21, text);
    y -= 10;
    Rule(kMarginLeft, y, kPageWidth - kMarginRight, y, 1.0, 0.55);
    y -= 16;
  }

  void Section(const std::string& text) {
    // Keep the heading with at least three lines of what follows.
    Need(22 + 3 * 15);
    // The heading is recorded only after Need, so its page index is the page it is drawn on.
    y -= 10;
    headings.push_back({false, text, int(pages.size()) - 1, y + 10});
    y -= 14;
    Text(kMarginLeft, y, kBold, 13, text);
    y -= 6;
  }

  double y = 0;
};

// Pictures are paired with images by their order; main reads one image per picture block in the
// same order, so images[picture] exists.
void LayoutBody(const Source& src, const std::vector<Image>& images, Layout& layout) {
  size_t picture = 0;
  for (const Block& b : src.blocks) {
    switch (b.kind) {
    case Kind::kChapter:
      layout.Chapter(b.text);
      break;
    case Kind::kSection:
      layout.Section(b.text);
      break;
    case Kind::kParagraph:
      layout.Paragraph(b.text, kRegular, 10.5, 0, 15, 6);
      break;
    case Kind::kBullet:
      // Bullets are indented 16 points, with the WinAnsi bullet as their marker.
      layout.Paragraph(b.text, kRegular, 10.5, 16, 15, 3, std::string(1, char(kBullet)));
      break;
    case Kind::kNote:
      layout.Note(b.text);
      break;
    case Kind::kBoldLine:
      // A bold line adds no space after itself, so it sits right above what follows.
      layout.Paragraph(b.text, kBold, 10.5, 0, 15, 0);
      break;
    case Kind::kPicture: {
      // A picture line gives the file name up to the first space and the caption after it; with no
      // space the caption is empty.
      const size_t space = b.text.find(' ');
      layout.Picture(picture, images[picture],
                     space == std::string::npos ? "" : b.text.substr(space + 1));
      ++picture;
      break;
    }
    }
  }
}

// Draws at fixed baselines. Subtitles step down 26 points from 500, and the lower rule follows the
// last of them.
void TitlePage(const Source& src, const std::string& version, Layout& layout) {
  layout.NewPage();
  const double centre = kPageWidth / 2;
  auto centred = [&](double baseline, Font font, double size, const std::string& text,
                     double grey) {
    layout.Text(centre - Width(text, font, size) / 2, baseline, font, size, text, grey);
  };
  layout.Rule(kMarginLeft, 600, kPageWidth - kMarginRight, 600, 2.0, 0.2);
  centred(540, kBold, 40, src.title, 0.0);
  double baseline = 500;
  for (const std::string& line : src.subtitles) {
    centred(baseline, kRegular, 16, line, 0.2);
    baseline -= 26;
  }
  layout.Rule(kMarginLeft, baseline - 4, kPageWidth - kMarginRight, baseline - 4, 2.0, 0.2);
  centred(140, kRegular, 11, "Version " + version, 0.35);
}

// main uses the same count to work out the number of contents pages in advance, so the two always
// agree.
constexpr int kContentsLinesPerPage = 42;

void ContentsPages(const std::vector<Heading>& headings, int pageShift, Layout& layout) {
  for (size_t i = 0; i < headings.size(); ++i) {
    // A new page begins every 42 entries, and only the first one carries the "Contents" title.
    if (i % kContentsLinesPerPage == 0) {
      layout.NewPage();
      if (i == 0) {
        layout.y -= 24;
        layout.Text(kMarginLeft, layout.y, kBold, 21, "Contents");
        layout.y -= 20;
      }
    }
    const Heading& h = headings[i];
    const Font font = h.chapter ? kBold : kRegular;
    const double size = h.chapter ? 11 : 10.5;
    const double indent = h.chapter ? 0 : 14;
    layout.y -= h.chapter ? 19 : 15;
    // Printed numbers are 1-based. With shift 3, a heading on body page 0 is final page index 3
    // and shows as 4.
    const std::string number = std::to_string(h.page + pageShift + 1);
    const double right = kPageWidth - kMarginRight;
    const double textEnd = kMarginLeft + indent + Width(h.text, font, size);
    const double numberStart = right - Width(number, font, size);
    layout.Text(kMarginLeft + indent, layout.y, font, size, h.text);
    std::string dots;
    while (textEnd + 6 + Width(dots + ". ", kRegular, size) < numberStart - 4) dots += ". ";
    if (!dots.empty())
      layout.Text(numberStart - 4 - Width(dots, kRegular, size), layout.y, kRegular, size, dots,
                  0.5);
    layout.Text(numberStart, layout.y, font, size, number);
    // The link spans the whole line, from the left margin to the right margin, and targets the
    // final page index.
    layout.Current().links.push_back(
        {kMarginLeft, layout.y - 4, right, layout.y + size, h.page + pageShift, h.top});
  }
}

// ---- Output ----

class PdfWriter {
public:
  // Ids start at 1; the object's byte offset is filled in later by Object.
  int Reserve() {
    offsets.push_back(0);
    return int(offsets.size());
  }
  void Object(int id, const std::string& body) {
    // Records where the object starts, for its xref entry.
    offsets[id - 1] = out.size();
    out += std::to_string(id) + " 0 obj\n" + body + "\nendobj\n";
  }
  std::string Finish(int root, int info) {
    const size_t xref = out.size();
    // Entry 0 heads the free list, then one 20-byte line per object in id order. A reserved id
    // that never gets an Object call keeps offset 0.
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
      out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root " +
           std::to_string(root) + " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
  }

  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
};

std::string Ref(int id) {
  return std::to_string(id) + " 0 R";
}

// An XYZ destination at x = margin - 10 and the given top; a zoom of 0 keeps the reader's current
// zoom.
std::string Dest(int pageObj, double top) {
  return "[" + Ref(pageObj) + " /XYZ " + Num(kMarginLeft - 10) + " " + Num(top) + " 0]";
}

std::string Write(const Source& src, const std::vector<Page>& pages,
                  const std::vector<Heading>& headings, const std::vector<Image>& images) {
  PdfWriter pdf;
  // All ids are reserved before any object is written, so references can point forward. The order
  // is catalog 1, pages 2, info 3, fonts 4 to 6, outlines 7, then page and content pairs, outline
  // items and images.
  const int catalog = pdf.Reserve(), pagesId = pdf.Reserve(), info = pdf.Reserve();
  const int fonts[3] = {pdf.Reserve(), pdf.Reserve(), pdf.Reserve()};
  const int outlines = pdf.Reserve();
  std::vector<int> pageIds, contentIds, itemIds;
  for (size_t i = 0; i < pages.size(); ++i) {
    pageIds.push_back(pdf.Reserve());
    contentIds.push_back(pdf.Reserve());
  }
  for (size_t i = 0; i < headings.size(); ++i) itemIds.push_back(pdf.Reserve());
  std::vector<int> imageIds;
  for (size_t i = 0; i < images.size(); ++i) imageIds.push_back(pdf.Reserve());

  pdf.Object(catalog, "<< /Type /Catalog /Pages " + Ref(pagesId) + " /Outlines " + Ref(outlines) +
                          " /PageMode /UseOutlines >>");
  std::string kids;
  for (int id : pageIds) kids += Ref(id) + " ";
  pdf.Object(pagesId, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                          std::to_string(pages.size()) + " /MediaBox [0 0 " + Num(kPageWidth) +
                          " " + Num(kPageHeight) + "] >>");
  pdf.Object(info, "<< /Title " + PdfString(src.title + " User Manual") +
                       " /Author (ZorelControl) /Creator (ZorelControl manual generator) >>");
  const char* baseFonts[3] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique"};
  for (int f = 0; f < 3; ++f)
    pdf.Object(fonts[f], "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(baseFonts[f]) +
                             " /Encoding /WinAnsiEncoding >>");
  std::string xobjects;
  for (size_t i = 0; i < images.size(); ++i) {
    const Image& im = images[i];
    const std::string w = std::to_string(im.width);
    // Predictor 15 with 3 colours and Columns set to the width lets the reader undo PNG's row
    // filters, so the IDAT data goes in unchanged.
    pdf.Object(imageIds[i], "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " +
                                std::to_string(im.height) +
                                " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"
                                " /DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8"
                                " /Columns " +
                                w + " >> /Length " + std::to_string(im.data.size()) +
                                " >>\nstream\n" + im.data + "\nendstream");
    xobjects += " /" + ImageName(i) + " " + Ref(imageIds[i]);
  }
  // Every page shares one resource dictionary, and F1 to F3 there match kFontNames.
  const std::string resources = "<< /Font << /F1 " + Ref(fonts[0]) + " /F2 " + Ref(fonts[1]) +
                                " /F3 " + Ref(fonts[2]) + " >>" +
                                (xobjects.empty() ? "" : " /XObject <<" + xobjects + " >>") + " >>";
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string annots;
    for (const Link& l : pages[i].links)
      annots += "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + Num(l.x0) + " " +
                Num(l.y0) + " " + Num(l.x1) + " " + Num(l.y1) + "] /Dest " +
                Dest(pageIds[l.page], l.top) + " >> ";
    pdf.Object(pageIds[i], "<< /Type /Page /Parent " + Ref(pagesId) + " /Resources " + resources +
                               " /Contents " + Ref(contentIds[i]) +
                               (annots.empty() ? "" : " /Annots [" + annots + "]") + " >>");
    // Length is the content's byte count; each operator line ends in a newline, so endstream
    // follows straight after it.
    pdf.Object(contentIds[i], "<< /Length " + std::to_string(pages[i].content.size()) +
                                  " >>\nstream\n" + pages[i].content + "endstream");
  }

  // Bookmarks: chapters at the top level, their sections beneath them.
  std::vector<int> chapters;
  std::map<int, std::vector<int>> sections; // chapter index -> heading indices
  // A section before the first chapter is attached to no chapter.
  for (size_t i = 0; i < headings.size(); ++i) {
    if (headings[i].chapter)
      chapters.push_back(int(i));
    else if (!chapters.empty())
      sections[chapters.back()].push_back(int(i));
  }
  // Writes one list of siblings joined by Prev and Next. An entry with sections also gets First,
  // Last and a positive Count, so it opens showing them.
  auto items = [&](const std::vector<int>& list, int parent) {
    for (size_t k = 0; k < list.size(); ++k) {
      const int h = list[k];
      std::string body = "<< /Title " + PdfString(headings[h].text) + " /Parent " + Ref(parent) +
                         " /Dest " + Dest(pageIds[headings[h].page], headings[h].top);
      if (k > 0) body += " /Prev " + Ref(itemIds[list[k - 1]]);
      if (k + 1 < list.size()) body += " /Next " + Ref(itemIds[list[k + 1]]);
      if (const auto it = sections.find(h); it != sections.end() && !it->second.empty())
        body += " /First " + Ref(itemIds[it->second.front()]) + " /Last " +
                Ref(itemIds[it->second.back()]) + " /Count " + std::to_string(it->second.size());
      pdf.Object(itemIds[h], body + " >>");
    }
  };
  items(chapters, outlines);
  // Each chapter's sections get that chapter's item as their parent.
  for (const auto& [chapter, list] : sections) items(list, itemIds[chapter]);
  pdf.Object(outlines, chapters.empty()
                           ? "<< /Type /Outlines /Count 0 >>"
                           : "<< /Type /Outlines /First " + Ref(itemIds[chapters.front()]) +
                                 " /Last " + Ref(itemIds[chapters.back()]) + " /Count " +
                                 std::to_string(chapters.size()) + " >>");
  return pdf.Finish(catalog, info);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s INPUT.txt OUTPUT.pdf VERSION [PICTURE_DIR]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const Source src = Parse(in);
  std::vector<Image> images;
  for (const Block& b : src.blocks) {
    if (b.kind != Kind::kPicture) continue;
    // Picture files are looked up in PICTURE_DIR, or in the current folder when none is given.
    const std::string dir = argc == 5 ? argv[4] : ".";
    images.emplace_back();
    std::string error;
    if (!ReadPng(dir + "/" + b.text.substr(0, b.text.find(' ')), images.back(), error)) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
      return 1;
    }
  }

  // Lay the body out once to learn where the headings fall, then put the
  // title and contents pages in front and number everything.
  Layout body;
  LayoutBody(src, images, body);
  // Rounds up: 50 headings need (50 + 41) / 42 = 2 contents pages, so shift is 3 with the title
  // page counted.
  const int contentsPages =
      int((body.headings.size() + kContentsLinesPerPage - 1) / kContentsLinesPerPage);
  const int shift = 1 + contentsPages;

  Layout front;
  TitlePage(src, argv[3], front);
  ContentsPages(body.headings, shift, front);

  std::vector<Page> pages = front.pages;
  pages.insert(pages.end(), body.pages.begin(), body.pages.end());
  // Starts at 1, so the title page gets no number, header or rule; every other page shows its
  // 1-based position.
  for (size_t i = 1; i < pages.size(); ++i) {
    Layout stamp;
    stamp.pages.push_back({});
    const std::string number = std::to_string(i + 1);
    stamp.Text(kPageWidth / 2 - Width(number, kRegular, 9) / 2, 40, kRegular, 9, number, 0.4);
    const std::string header = src.title + " User Manual";
    stamp.Text(kPageWidth - kMarginRight - Width(header, kRegular, 8.5), kPageHeight - 44, kRegular,
               8.5, header, 0.5);
    stamp.Rule(kMarginLeft, kPageHeight - 50, kPageWidth - kMarginRight, kPageHeight - 50, 0.5,
               0.7);
    // The stamp goes after the page's own content, so it is drawn on top of it.
    pages[i].content += stamp.pages[0].content;
  }
  std::vector<Heading> headings = body.headings;
  // Bookmarks use the final page index, the same one the contents links already use.
  for (Heading& h : headings) h.page += shift;

  const std::string pdf = Write(src, pages, headings, images);
  // An unchanged manual is left alone, so that nothing after it is rebuilt.
  std::ifstream old(argv[2], std::ios::binary);
  if (old &&
      std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()) == pdf)
    return 0;
  old.close();
  std::ofstream out(argv[2], std::ios::binary);
  out.write(pdf.data(), std::streamsize(pdf.size()));
  // The stream's state after write shows whether opening or writing the file failed.
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
