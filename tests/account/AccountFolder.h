// A data folder of the test's own and a fresh process-wide account around each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "account/SaveLoad.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "support/TempDir.h"

namespace slots::testing {

class AccountFolderTest : public ::testing::Test {
 protected:
  explicit AccountFolderTest(const std::string& name) : dir_(name) {}
  void SetUp() override {
    engine::Application::SetDataDir(dir_.string());
    slots::detail::ResetAccountForTests();
    engine::Debug::Clear();
  }
  void TearDown() override {
    slots::storage::SetFileOpsForTests(nullptr);
    slots::detail::ResetAccountForTests();
    engine::Application::SetDataDir("");
  }
  TempDir dir_;
};

}  // namespace slots::testing
