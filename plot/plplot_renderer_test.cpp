// The drawn file: a valid PNG, SVG or PDF of the asked size, written whole or not at all.
#include "plot/plplot_renderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "plot/time_axis.h"
#include "readings/report_reader.h"
#include "testing/file_contents.h"
#include "testing/temporary_directory.h"

namespace km475 {
namespace {

namespace fs = std::filesystem;

using testing::file_contents;

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// The width and height a picture file declares: PNG's IHDR chunk, the SVG root's width and
// height in points, the PDF page's MediaBox; {0, 0} when the file is not of its format.
PictureSize declared_size(const std::string& bytes, ImageFormat format) {
  std::smatch m;
  switch (format) {
    case ImageFormat::kPng:
      if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
          bytes.compare(12, 4, "IHDR") == 0) {
        return {static_cast<int>(big_endian(bytes, 16)), static_cast<int>(big_endian(bytes, 20))};
      }
      break;
    case ImageFormat::kSvg:
      if (std::regex_search(bytes, m,
                            std::regex(R"(<svg[^>]* width="(\d+)pt" height="(\d+)pt")")) &&
          bytes.find("</svg>") != std::string::npos) {
        return {std::stoi(m[1]), std::stoi(m[2])};
      }
      break;
    case ImageFormat::kPdf:
      if (bytes.compare(0, 5, "%PDF-") == 0 && bytes.find("%%EOF") != std::string::npos &&
          std::regex_search(bytes, m, std::regex(R"(/MediaBox \[ ?0 0 (\d+) (\d+) ?\])"))) {
        return {std::stoi(m[1]), std::stoi(m[2])};
      }
      break;
  }
  return {0, 0};
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::int64_t start =
        days_since_epoch({2026, 12, 24}) * kSecondsPerDay + 23 * 3600 + 50 * 60;
    for (std::int64_t i = 0; i < 1200; ++i) {
      buckets_.add(start + i, 0, 100.0 + static_cast<double>(i % 17));
      buckets_.add(start + i, 1, static_cast<double>(i) / 36.0);
    }
    picture_ = {"2026-12-24 to 2026-12-25", &buckets_, {{0, "Power (W)"}, {1, "Energy (Wh)"}}};
  }
  testing::TemporaryDirectory temporary_{"km475-render-"};
  const fs::path dir_ = temporary_.path();
  TimeBuckets buckets_{4000, 3};
  Picture picture_;
};

struct FileCase {
  const char* name;
  ImageFormat format;
  PictureSize size;
};

class RenderedFile : public RenderTest, public ::testing::WithParamInterface<FileCase> {};

// The file is of the format asked and declares the size asked; no temporary file stays.
TEST_P(RenderedFile, IsValidAndOfTheAskedSize) {
  const FileCase& c = GetParam();
  const fs::path out = dir_ / c.name;
  const auto failed = render_picture(picture_, c.format, c.size, out.string());
  ASSERT_FALSE(failed) << *failed;
  const PictureSize declared = declared_size(file_contents(out), c.format);
  EXPECT_EQ(declared.width, c.size.width);
  EXPECT_EQ(declared.height, c.size.height);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderedFile,
                         ::testing::Values(FileCase{"day.png", ImageFormat::kPng, {1200, 600}},
                                           FileCase{"small.png", ImageFormat::kPng, {320, 240}},
                                           FileCase{"tall.PNG", ImageFormat::kPng, {640, 1600}},
                                           FileCase{"day.svg", ImageFormat::kSvg, {1200, 600}},
                                           FileCase{"day.pdf", ImageFormat::kPdf, {842, 595}}),
                         [](const auto& param_info) {
                           std::string name = param_info.param.name;
                           name[name.find('.')] = '_';
                           return name;
                         });

// A panel whose channel never had a value is drawn with its axes and still gives a picture.
TEST_F(RenderTest, PanelWithoutValuesStillDraws) {
  picture_.panels.push_back({2, "Frequency (Hz)"});
  const fs::path out = dir_ / "three.png";
  ASSERT_FALSE(render_picture(picture_, ImageFormat::kPng, {800, 900}, out.string()));
  EXPECT_EQ(declared_size(file_contents(out), ImageFormat::kPng).height, 900);
}

// A file that cannot be written is reported with the system's reason, and an existing file
// in the way stays as it was, with no temporary file left beside it.
TEST_F(RenderTest, FailureLeavesNothingBehind) {
  const auto missing = render_picture(picture_, ImageFormat::kPng, {800, 600},
                                      (dir_ / "no-such-dir" / "x.png").string());
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("No such file or directory"), std::string::npos) << *missing;

  const fs::path in_the_way = dir_ / "taken.png";
  fs::create_directories(in_the_way / "inside");
  const auto taken = render_picture(picture_, ImageFormat::kPng, {800, 600}, in_the_way.string());
  ASSERT_TRUE(taken);
  EXPECT_NE(taken->find("Is a directory"), std::string::npos) << *taken;
  EXPECT_TRUE(fs::is_directory(in_the_way / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// PLplot's fatal errors (here: no drivers where PLPLOT_DRV_DIR points) come back as its message
// instead of ending the program; the earlier picture of that name stays as it was.
TEST_F(RenderTest, PlplotFatalErrorIsAMessage) {
  const fs::path drivers = dir_ / "no-drivers";
  fs::create_directories(drivers);
  const fs::path out = dir_ / "kept.png";
  std::ofstream(out) << "earlier picture";
  ::setenv("PLPLOT_DRV_DIR", drivers.c_str(), 1);
  const auto failed = render_picture(picture_, ImageFormat::kPng, {800, 600}, out.string());
  ::unsetenv("PLPLOT_DRV_DIR");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->rfind("PLplot: ", 0), 0u) << *failed;
  EXPECT_NE(failed->find("driver"), std::string::npos) << *failed;
  EXPECT_EQ(file_contents(out), "earlier picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace km475
