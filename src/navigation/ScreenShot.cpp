/*
 * Names a PNG after the local time and hands its full path to the engine's capture; two calls
 * within one second give the same path.
 */
#include "navigation/ScreenShot.h"

#include <cstdio>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Runtime.h"

namespace slots {

std::string ScreenShot::FileName(const std::tm& t) {
  char stamp[32];
  // tm counts years from 1900 and months from 0: tm_year 99 with tm_mon 0 starts the stamp with
  // 199901.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return std::string("Screenshot_") + stamp + ".png";
}

std::string ScreenShot::Screenshot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string path =
      (std::filesystem::path(engine::Application::persistentDataPath()) / FileName(local)).string();
  engine::ScreenCapture::CaptureScreenshot(path);
  return path;
}

}  // namespace slots
