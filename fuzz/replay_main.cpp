// Runs a fuzz target's checks over files, outside libFuzzer: the seed corpora and every input
// that once crashed, as a test of the ordinary builds. Arguments are files or folders of them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::size_t run = 0;
  auto one = [&run](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    (void)LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++run;
  };
  for (int i = 1; i < argc; ++i) {
    const fs::path arg(argv[i]);
    if (!fs::is_directory(arg)) {
      one(arg);
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(arg))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) one(f);
  }
  std::printf("%zu inputs replayed\n", run);
  return run > 0 ? 0 : 1;  // no input at all means a folder went missing
}
