/*
 * Turns PNG files into RGBA pixels, and pictures of palette indices into PNG files, through
 * libpng. Both ways go through memory: ReadPng loads the whole file for Decode, while Encode fills
 * a buffer that WritePalettePng then saves. A Codec links them to the callbacks, carrying the
 * buffers, the read position and the error text. A libpng error jumps back into Decode or Encode,
 * which frees the libpng structures and returns false, and the caller throws the text as a
 * PictureError.
 */
#include "tools/png_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zef::tools {

namespace {

constexpr png_uint_32 kMaxSide = 32767;  // a BMG picture's sides are 16-bit numbers

// libpng reports errors by a long jump back into the function that set it. The two functions that
// set one keep no object with a destructor of their own; what they fill lives with their caller.
struct Codec {
  // `in` is set for decoding and `out` for encoding. Neither is owned, so the vectors must outlive
  // the call. `message` stays empty unless OnError ran, and the callers then use a text of their
  // own.
  const std::vector<uint8_t>* in = nullptr;
  size_t position = 0;
  std::vector<uint8_t>* out = nullptr;
  char message[200] = "";
};

Codec* CodecOf(png_structp png) { return static_cast<Codec*>(png_get_error_ptr(png)); }

void OnError(png_structp png, png_const_charp message) {
  Codec* codec = CodecOf(png);
  // The text is copied, cut to 199 characters, because the jump discards the stack frames it may
  // lie in.
  std::snprintf(codec->message, sizeof codec->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, size_t length) {
  auto* codec = static_cast<Codec*>(png_get_io_ptr(png));
  // `position` never passes the size, since it grows only by a length that fitted, so the
  // subtraction cannot wrap.
  if (codec->in->size() - codec->position < length) png_error(png, "the file is cut short");
  std::memcpy(data, codec->in->data() + codec->position, length);
  codec->position += length;
}

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  auto* codec = static_cast<Codec*>(png_get_io_ptr(png));
  // The jump is taken outside the handler, so the exception is done with first.
  bool stored = true;
  try {
    codec->out->insert(codec->out->end(), data, data + length);
  } catch (...) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

// Given because libpng, left without a flush function, would use its own, which takes the io
// pointer for a FILE.
void FlushNothing(png_structp) {}

struct Header {
  png_uint_32 width = 0, height = 0;
};

// Decodes into `pixels` as RGBA, sized here once the header is known; false with the codec's
// message on failure. `rows` is the caller's, so nothing here needs destroying on a long jump.
bool Decode(Codec& codec, size_t max_pixels, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows,
            Header& header) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &codec, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; a later png_error comes back here with 1, and the structures are
  // freed. `png` and `info` must not be changed between this point and a jump, or their values
  // after it would be indeterminate.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &codec, ReadBytes);
  png_read_info(png, info);
  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  if (header.width > kMaxSide || header.height > kMaxSide)
    png_error(png, "too wide or too high for a BMG picture (at most 32767 pixels a side)");
  // Checked before the pixel buffer is sized, so a small file whose header claims a huge picture
  // takes no memory for it.
  if (size_t{header.width} * header.height > max_pixels) png_error(png, "too many pixels for a BMG picture");

  png_set_expand(png);  // palette and tRNS to RGB and alpha, low grey depths to 8 bits
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The buffer below is laid out for 4 bytes a pixel; a longer row would make libpng write past
  // its place.
  if (png_get_rowbytes(png, info) != size_t{header.width} * 4) png_error(png, "an unexpected pixel layout");

  bool allocated = true;
  try {
    pixels.assign(size_t{header.width} * header.height * 4, 0);
    rows.resize(header.height);
  } catch (...) {
    allocated = false;
  }
  if (!allocated) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = pixels.data() + size_t{y} * header.width * 4;
  png_read_image(png, rows.data());
  // Reads on to the closing chunk, so a file cut short after its last row of pixels fails as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool Encode(Codec& codec, int width, int height, const uint8_t* indices, const png_color* palette, int entries,
            const png_byte* alpha, int alphas) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &codec, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &codec, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, entries);
  // Alpha i belongs to palette entry i; entries beyond the end of a shorter list are opaque.
  if (alphas > 0) png_set_tRNS(png, info, alpha, alphas, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, indices + static_cast<size_t>(y) * static_cast<size_t>(width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool HasPngSignature(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char signature[8] = {};
  in.read(reinterpret_cast<char*>(signature), sizeof signature);
  // A file that is missing or shorter than the signature gives fewer than 8 bytes, and so false.
  return in.gcount() == 8 && png_sig_cmp(signature, 0, 8) == 0;
}

RgbaPicture ReadPng(const std::filesystem::path& path, size_t max_pixels) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PictureError("cannot open " + path.string());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw PictureError(path.string() + ": not a PNG file");
  Codec codec;
  codec.in = &bytes;
  RgbaPicture picture;
  std::vector<png_bytep> rows;
  Header header;
  if (!Decode(codec, max_pixels, picture.rgba, rows, header))
    throw PictureError(path.string() + ": " + (codec.message[0] ? codec.message : "cannot be read"));
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  return picture;
}

void WritePalettePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<Rgb>& palette, const std::vector<uint8_t>& alpha) {
  std::vector<png_color> entries;
  for (const Rgb& colour : palette) entries.push_back(png_color{colour.r, colour.g, colour.b});
  std::vector<uint8_t> encoded;
  Codec codec;
  codec.out = &encoded;
  if (!Encode(codec, width, height, indices.data(), entries.data(), static_cast<int>(entries.size()), alpha.data(),
              static_cast<int>(alpha.size())))
    throw PictureError(path.string() + ": " + (codec.message[0] ? codec.message : "cannot be encoded"));
  // Opened only once the picture is encoded, so a failure in Encode leaves an older file as it
  // was.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  // Closing writes out what is still buffered, so the one test after it covers the opening, the
  // write and this last step.
  out.close();
  if (!out) throw PictureError("cannot write " + path.string());
}

}  // namespace zef::tools
