#include "test_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "brotli_compress.h"
#include "perfect_hash_builder.h"

namespace quorvel::testing {
namespace fs = std::filesystem;

CommandResult run_command(const std::string& command) {
  const std::string redirected = command + " 2>&1";
  FILE* pipe = popen(redirected.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  std::size_t count = 0;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    output.append(buffer.data(), count);
  }
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

std::vector<std::uint8_t> read_file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  return {text.begin(), text.end()};
}

std::string read_file_text(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = read_file_bytes(path);
  return {bytes.begin(), bytes.end()};
}

std::string openssl_token(std::string_view bytes) {
  TempDir dir;
  const fs::path file = dir.path() / "input";
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const CommandResult result = run_command("openssl dgst -sha256 -binary " +
                                           shell_quote(file.string()) + " | openssl base64 -A");
  if (result.exit_code != 0) throw std::runtime_error("openssl failed: " + result.output);
  return "'sha256-" + result.output + "'";
}

std::vector<std::string> python_inline_script_tokens(const fs::path& html_file) {
  // Script text as the browser's parser produces it (line breaks normalised), hashed by hashlib.
  static constexpr std::string_view kScript = R"PY(
import base64, hashlib, sys
from html.parser import HTMLParser

class Scripts(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.current = None
        self.texts = []
    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.current = None if any(name == "src" for name, _ in attrs) else []
    def handle_data(self, data):
        if self.current is not None:
            self.current.append(data)
    def handle_endtag(self, tag):
        if tag == "script" and self.current is not None:
            self.texts.append("".join(self.current))
        if tag == "script":
            self.current = None

html = open(sys.argv[1], "rb").read().decode("utf-8").replace("\r\n", "\n").replace("\r", "\n")
parser = Scripts()
parser.feed(html)
parser.close()
for text in parser.texts:
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    print("'sha256-" + base64.b64encode(digest).decode("ascii") + "'")
)PY";
  TempDir dir;
  const fs::path script = dir.path() / "tokens.py";
  std::ofstream(script) << kScript;
  const CommandResult result = run_command("python3 " + shell_quote(script.string()) + " " +
                                           shell_quote(html_file.string()));
  if (result.exit_code != 0) throw std::runtime_error("python3 failed: " + result.output);
  std::vector<std::string> tokens;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) tokens.push_back(line);
  return tokens;
}

std::vector<std::pair<std::string, fs::path>> files_below(const fs::path& folder) {
  std::vector<std::pair<std::string, fs::path>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string served_path = "/";
    served_path += entry.path().lexically_relative(folder).generic_string();
    files.emplace_back(std::move(served_path), entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TestTable::TestTable(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [path, content] : files) {
    paths_.push_back(path);
    compressed_.push_back(embed::brotli_compress(
        std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size())));
  }
  const embed::PerfectHashLayout layout = embed::build_perfect_hash(paths_);
  slots_.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    slots_[layout.slot_of_key[i]] = {paths_[i], compressed_[i].data(), compressed_[i].size(),
                                     files[i].second.size()};
  }
  displacements_ = layout.displacements;
  table_ = {slots_, displacements_, {}, {}};
}

framework::AssetEntry& TestTable::entry(std::string_view path) {
  const auto found = std::find_if(slots_.begin(), slots_.end(),
                                  [&](const framework::AssetEntry& e) { return e.path == path; });
  if (found == slots_.end()) throw std::out_of_range(std::string(path));
  return *found;
}

TempDir::TempDir() {
  std::random_device random;
  path_ = fs::temp_directory_path() /
          ("quorvel-assets-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace quorvel::testing
