#include "spin/CSVHandler.h"

#include "spinlog/SpinLog.h"

namespace slots {

std::string CSVHandler::getPath() { return spinlog::DefaultPath(); }

bool CSVHandler::SaveToFile() const { return spinlog::WriteHeader(getPath()); }

}  // namespace slots
