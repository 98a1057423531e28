#include "framework/assets/decompress.h"

#include <brotli/decode.h>

#include <memory>
#include <string>

namespace quorvel::framework {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

[[noreturn]] void fail(const AssetEntry& entry, std::string_view reason) {
  throw AssetDecodeError("cannot decode asset " + std::string(entry.path) + ": " +
                         std::string(reason));
}

}  // namespace

std::vector<std::uint8_t> decompress_asset(const AssetEntry& entry) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) throw std::bad_alloc();

  std::vector<std::uint8_t> output(entry.original_size);
  // One spare byte lets the decoder reveal a stream that is longer than recorded.
  std::uint8_t spare = 0;
  const std::uint8_t* next_in = entry.data;
  std::size_t available_in = entry.size;
  std::uint8_t* next_out = output.data();
  std::size_t available_out = output.size();

  BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                             &available_out, &next_out, nullptr);
  const bool filled = available_out == 0;
  if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    next_out = &spare;
    available_out = 1;
    result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    if (available_out == 0) fail(entry, "longer than its recorded size");
  }
  switch (result) {
    case BROTLI_DECODER_RESULT_SUCCESS:
      break;
    case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      fail(entry, "truncated stream");
    case BROTLI_DECODER_RESULT_ERROR:
      fail(entry, BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    default:
      fail(entry, "unexpected decoder state");
  }
  if (!filled) fail(entry, "shorter than its recorded size");
  if (available_in != 0) fail(entry, "trailing bytes after the stream");
  return output;
}

}  // namespace quorvel::framework
