// Tests that run once per vector unit: every unit is a case, and one this processor lacks is
// reported as skipped, by name, instead of passing unseen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/SpinBlock.h"

namespace slots::testing_support {

// A suite parameterised by the vector unit; its cases skip on a processor without it.
class EveryUnit : public ::testing::TestWithParam<core::VectorUnit> {
 protected:
  void SetUp() override {
    if (!core::HasVectorUnit(GetParam()))
      GTEST_SKIP() << core::VectorUnitName(GetParam()) << " is not on this processor";
  }
};

inline std::string UnitCaseName(const ::testing::TestParamInfo<core::VectorUnit>& info) {
  return core::VectorUnitName(info.param);
}

}  // namespace slots::testing_support

// Instantiates `suite` (derived from EveryUnit) for every vector unit, named after each.
#define INSTANTIATE_FOR_EVERY_UNIT(suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(Units, suite, ::testing::ValuesIn(::slots::core::kVectorUnits), \
                           ::slots::testing_support::UnitCaseName)
