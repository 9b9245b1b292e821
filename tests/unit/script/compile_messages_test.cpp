/*
 * Compiles faulty script programs and checks how the first error is reported. Each BadProgram row
 * becomes a test of its own; testing::RunProgram takes the source and returns whether it compiled,
 * with the list of errors. Only the first error is compared, so errors that follow from it do not
 * matter here.
 */
#include <gtest/gtest.h>

#include "unit/script/script_runner.h"

namespace corvane::script {
namespace {

// The name becomes part of the test's name, so it has to be unique and hold only letters and
// digits. Lines of the source count from 1.
struct BadProgram {
    const char* name;
    const char* source;
    int line;
    const char* message;  // a part of the first error's text
};

class CompileMessagesTest : public ::testing::TestWithParam<BadProgram> {};

TEST_P(CompileMessagesTest, ReportsTheFirstErrorWithItsLine) {
    const auto run = testing::RunProgram(GetParam().source);
    ASSERT_FALSE(run.compiled);
    // Stops the test here, because the checks below read errors[0].
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors[0].line, GetParam().line);
    EXPECT_NE(run.errors[0].message.find(GetParam().message), std::string::npos)
        << run.errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CompileMessagesTest,
    ::testing::Values(
        BadProgram{"UnknownName", "begin\n  x := 1;\nend.", 2, "Identifier not found"},
        BadProgram{"MissingSemicolon", "var i: Integer;\nbegin\n  i := 1\n  i := 2;\nend.", 4,
                   "expected \";\""},
        BadProgram{"TypeMismatch", "var s: string;\nbegin\n  s := 1 + 2;\nend.", 3,
                   "Incompatible types"},
        BadProgram{"UnterminatedString", "begin\n  WriteLn('abc);\nend.", 2, "unterminated string"},
        BadProgram{"UnterminatedComment", "begin\n{ never closed\nend.", 2, "unterminated comment"},
        BadProgram{"WrongArgumentCount",
                   "procedure P(a: Integer);\nbegin\nend;\nbegin\n  P(1, 2);\nend.", 5,
                   "Too many arguments"},
        BadProgram{"BreakOutsideLoop", "begin\n  Break;\nend.", 2, "BREAK"},
        BadProgram{"UnsolvedForward", "procedure P; forward;\nbegin\nend.", 1,
                   "Forward declaration"},
        BadProgram{"DuplicateName", "var a: Integer;\n    a: string;\nbegin\nend.", 2,
                   "Duplicate identifier"},
        BadProgram{"AssignToConstant", "const C = 1;\nbegin\n  C := 2;\nend.", 3,
                   "Variable identifier expected"},
        BadProgram{"DeepNesting",
                   "begin\n  WriteLn(((((((((((((((((((((((((((((((((((((((((((((((((((((("
                   "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                   "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                   "1;\nend.",
                   2, "nesting too deep"},
        BadProgram{"ReadWriteOnlyProperty",
                   "type T = class\n  procedure SetF(V: Integer);\n  property W: Integer write "
                   "SetF;\nend;\nprocedure T.SetF(V: Integer);\nbegin\nend;\nvar o: T;\nbegin\n"
                   "  o := T.Create;\n  WriteLn(o.W);\nend.",
                   11, "cannot be read"},
        BadProgram{"MissingEnd", "begin\n  WriteLn(1);\n", 3, "expected"},
        BadProgram{"TooFewArrayElements", "const A: array[0..2] of Integer = (1, 2);\nbegin\nend.",
                   1, "expected 3, found 2"},
        BadProgram{"FieldOutOfOrder",
                   "type R = record A, B: Integer; end;\nconst C: R = (B: 1; A: 2);\nbegin\nend.",
                   2, "\"A\" is unknown or out of order"},
        BadProgram{"ListForAScalar", "const C: Integer = (1, 2);\nbegin\nend.", 1,
                   "needs a static array type"},
        BadProgram{"AssignToTypedConstantElement",
                   "const A: array[0..1] of Integer = (1, 2);\nbegin\n  A[0] := 5;\nend.", 3,
                   "Variable identifier expected"},
        BadProgram{"DeepConstList",
                   "const A: Integer = ((((((((((((((((((((((((((((((((((((((((((((((((((("
                   "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                   "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                   "(((((((((((((((((((((1);\nbegin\nend.",
                   1, "nesting too deep"}),
    [](const ::testing::TestParamInfo<BadProgram>& param) { return param.param.name; });

}  // namespace
}  // namespace corvane::script
