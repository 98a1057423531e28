#include "brotli_compress.h"

#include <brotli/encode.h>

#include "embed_error.h"

namespace quorvel::embed {

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes) {
  // The default 4 MiB window already spans every client file; the decoder sizes its ring buffer
  // to the smaller of window and file, so a larger window would buy nothing.
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) throw EmbedError("file too large to compress");
  std::vector<std::uint8_t> compressed(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), bytes.data(), &size, compressed.data())) {
    throw EmbedError("Brotli compression failed");
  }
  compressed.resize(size);
  return compressed;
}

}  // namespace quorvel::embed
