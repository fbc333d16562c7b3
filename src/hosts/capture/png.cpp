/*
 * Saves the shown screen as a palette PNG and reads such pictures back, either as colour indices
 * or as their palette. Encoding and decoding work on bytes in memory, and WritePng and ReadPng do
 * the file access around them. A libpng error ends EncodePng or DecodePng with false, which those
 * two turn into a runtime_error naming the path. The vectors belong to the callers, out of reach
 * of the long jump.
 */
#include "hosts/capture/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "machine/shown_screen.h"

namespace zef {

namespace {

// libpng reports errors by a long jump; only the two functions below set one, and they hold no
// object with a destructor, so nothing is skipped when it is taken.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
  // An exception must not cross libpng's C frames, so a failed insert becomes a libpng error
  // instead.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

// The bytes go straight into a vector, so there is nothing to flush. A null in its place would
// select libpng's own flush, which takes the I/O pointer for a FILE.
void FlushNothing(png_structp) {}

// Needs a full screen of indices, one byte a pixel, and 16 palette entries. On false, out may
// already hold part of a picture.
bool EncodePng(const uint8_t* indices, const png_color* palette, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A later libpng error comes back to this test with a nonzero value. The pointers png and info
  // do not change after setjmp, so they can still be used here to free both structures.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, FlushNothing);
  // Depth 8 lets each row go out as it lies in memory, one index a byte, though there are only 16
  // colours.
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y)
    png_write_row(png, indices + static_cast<size_t>(y) * kScreenWidth);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A read position in the file's bytes. It moves only after ReadBytes has checked the length, so it
// stays within the size and the subtraction there cannot wrap: at 96 of 100 bytes, a request for 8
// fails.
struct Source {
  const std::vector<uint8_t>* bytes;
  size_t position;
};

void ReadBytes(png_structp png, png_bytep data, size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->bytes->size() - source->position < length) png_error(png, "file too short");
  std::memcpy(data, source->bytes->data() + source->position, length);
  source->position += length;
}

struct Decoded {
  png_uint_32 width = 0, height = 0;
  uint8_t* indices = nullptr;  // width * height bytes, given by the caller for up to 640x350
  png_color palette[256];
  int palette_size = 0;
};

bool DecodePng(const std::vector<uint8_t>& bytes, Decoded* image) {
  // The size test keeps the signature check inside the buffer. The position still starts at 0, as
  // libpng reads the signature again itself.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
  Source source{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  png_colorp palette = nullptr;
  int palette_size = 0;
  // Has to pass before any row is read, as the caller's buffer holds one screen and the rows are
  // read in a single pass. The png_error here ends in the setjmp branch above.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || width > kScreenWidth || height > kScreenHeight ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
      png_get_PLTE(png, info, &palette, &palette_size) == 0)
    png_error(png, "not a screen picture");
  png_set_packing(png);  // depths below 8 come out as one index a byte
  png_read_update_info(png, info);
  // Rows are packed at the picture's own width: in one 320 wide, the second row starts at byte
  // 320.
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, image->indices + static_cast<size_t>(y) * width, nullptr);
  png_read_end(png, nullptr);
  image->width = width;
  image->height = height;
  image->palette_size = palette_size;
  // The palette pointer leads into info, so the entries are copied before it is destroyed; those
  // from palette_size on stay unset.
  std::memcpy(image->palette, palette, sizeof(png_color) * static_cast<size_t>(palette_size));
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

Decoded ReadPng(const std::filesystem::path& path, std::vector<uint8_t>& indices) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The picture's size is not known yet, so there is room for the largest one accepted.
  indices.assign(size_t{kScreenWidth} * kScreenHeight, 0);
  Decoded image;
  image.indices = indices.data();
  if (!DecodePng(bytes, &image)) throw std::runtime_error("not a palette picture: " + path.string());
  // This can only shrink the vector, which leaves its storage in place, so image.indices stays
  // valid as long as the caller's vector does.
  indices.resize(size_t{image.width} * image.height);
  return image;
}

}  // namespace

void WritePng(const std::filesystem::path& path, const ScreenDevice& screen) {
  const std::vector<uint8_t> indices = ShownIndices(screen);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const Rgb colour = screen.palette(i);
    palette[i] = png_color{colour.r, colour.g, colour.b};
  }
  std::vector<uint8_t> encoded;
  // Encoding comes before the file is opened, so a failure here leaves an existing file as it was.
  if (!EncodePng(indices.data(), palette, &encoded)) throw std::runtime_error("cannot encode " + path.string());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  // Closing flushes the stream, so the one test after it catches a failed open, write or flush.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> ReadPngIndices(const std::filesystem::path& path) {
  std::vector<uint8_t> indices;
  ReadPng(path, indices);
  return indices;
}

std::vector<Rgb> ReadPngPalette(const std::filesystem::path& path) {
  std::vector<uint8_t> indices;
  // The indices only give the decoder room to work and are dropped on return.
  const Decoded image = ReadPng(path, indices);
  std::vector<Rgb> palette;
  for (int i = 0; i < image.palette_size; ++i)
    palette.push_back(Rgb{image.palette[i].red, image.palette[i].green, image.palette[i].blue});
  return palette;
}

}  // namespace zef
