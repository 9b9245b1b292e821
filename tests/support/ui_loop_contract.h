#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "flows/ui_loop.h"

namespace corvane::testing {

// One kind of loop for the contract every loop keeps (tests/support/ui_loop_contract.cpp):
// a test program instantiates the suite over the loops it can make, e.g.
//   INSTANTIATE_TEST_SUITE_P(Console, UiLoopContract,
//                            ::testing::Values(UiLoopKind{"Console", [] { ... }}),
//                            UiLoopKindName);
// The loop is made on the test's thread, which is the one it serves.
struct UiLoopKind {
    std::string name;
    std::function<std::unique_ptr<UiLoop>()> make;
};

std::string UiLoopKindName(const ::testing::TestParamInfo<UiLoopKind>& info);

class UiLoopContract : public ::testing::TestWithParam<UiLoopKind> {
  protected:
    void SetUp() override { loop = GetParam().make(); }

    std::unique_ptr<UiLoop> loop;
};

}  // namespace corvane::testing
