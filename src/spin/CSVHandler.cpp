#include "spin/CSVHandler.h"

#include "engine/Application.h"
#include "spin/CsvFile.h"

namespace slots {

std::string CSVHandler::getPath() { return engine::Application::dataPath() + "/Saved_CSV.csv"; }

bool CSVHandler::SaveToFile() const {
  return detail::WriteTextFileAtomically(getPath(), [](std::FILE* f) {
    return std::fwrite(detail::kCsvHeader.data(), 1, detail::kCsvHeader.size(), f) ==
               detail::kCsvHeader.size() &&
           std::fputc('\n', f) != EOF;
  });
}

}  // namespace slots
