/*
 * Checks that hardware faults arrive as C++ exceptions with a readable report, and that an
 * exception escaping a noexcept function ends the program in an orderly way. The tests install the
 * translator and then pass the faulting code to runTranslated, which turns the trap into an
 * SEHError but lets an ordinary Error through. The report has four lines: the heading, the type,
 * the address and the module.
 */
#include "core/seh_error.h"
#include "support/trapping_divide.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using VykError::ExceptionInformation;
using VykError::SEHError;

namespace {


// A final line break adds no empty last element, so the size is the number of lines in the report.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        result.push_back(line);
    return result;
}

} // namespace

TEST(SEHError, CodesAreNamedByTheTable) {
    struct Case { std::uint32_t code; const char* name; };
    const Case cases[] = {
        {0x80000001u, "GUARD_PAGE"},          {0x80000004u, "SINGLE_STEP"},
        {0xC0000005u, "ACCESS_VIOLATION"},    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
        {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"}, {0xC0000093u, "FLT_UNDERFLOW"},
        {0xC0000094u, "INT_DIVIDE_BY_ZERO"},  {0xC00000FDu, "STACK_OVERFLOW"},
        {0xE06D7363u, "e06d7363"},            {0x00000010u, "10"},
    };
    // A code outside the table is named by its own value in lower-case hexadecimal, without prefix
    // or padding, so 0x00000010 gives 10.
    for (const Case& c : cases)
        EXPECT_EQ(SEHError::getExceptionCodeName(c.code), c.name) << std::hex << c.code;
}

TEST(SEHError, IntegerDivisionByZeroArrivesAsSEHError) {
    VykError::installStructuredExceptionTranslator();
    try {
        VykError::runTranslated([] { VykTest::trappingDivide(1, 0); });
        FAIL() << "no exception";
    } catch (const SEHError& error) {
        EXPECT_EQ(error.getMessage(), "Unexpected exception! INT_DIVIDE_BY_ZERO");
        // A fault comes with no throwing class or method, so both names are filled with Unknown.
        EXPECT_EQ(error.getClassName(), "Unknown");
        EXPECT_EQ(error.getMethodName(), "Unknown");
        const std::vector<std::string> report = lines(error.getDescription());
        ASSERT_EQ(report.size(), 4u);
        EXPECT_EQ(report[0], "Unexpected exception!");
        EXPECT_EQ(report[1], "Type: 0xC0000094 INT_DIVIDE_BY_ZERO");
        // Tests the prefix only, because the address changes with each build and load.
        EXPECT_EQ(report[2].rfind("Address: 0x", 0), 0u);
        EXPECT_EQ(report[2].find(" 0000:"), std::string::npos) << "the fault lies in a loaded segment: " << report[2];
        EXPECT_NE(report[3].find("core_app_tests"), std::string::npos) << report[3];
    }
}

TEST(SEHError, UnknownCodeAndAddressOutsideEveryModule) {
    // No module is loaded at address 0x10, so the section and offset are written as zeros. The
    // type line pads the code to eight upper-case digits, while the name beside it stays in lower
    // case.
    const SEHError error(0xE06D7363u, ExceptionInformation{0xE06D7363u, 0x10});
    EXPECT_EQ(error.getMessage(), "Unexpected exception! e06d7363");
    EXPECT_EQ(error.getDescription(), "Unexpected exception!\n"
                                      "Type: 0xE06D7363 e06d7363\n"
                                      "Address: 0x00000010 0000:00000000\n"
                                      "Module: Unknown!");
}

TEST(SEHError, CopyCanBeDescribedLaterAndErrorsPassThrough) {
    VykError::installStructuredExceptionTranslator();
    // Outlives the handler below, so the copy has to carry all that the report needs; the caught
    // object is gone by the time it is described.
    SEHError kept(0, {});
    try {
        VykError::runTranslated([] { VykTest::trappingDivide(2, 0); });
    } catch (const SEHError& error) {
        kept = error;
    }
    EXPECT_EQ(lines(kept.getDescription())[1], "Type: 0xC0000094 INT_DIVIDE_BY_ZERO");
    // A thrown Error must keep its type and not be taken for a fault.
    EXPECT_THROW(VykError::runTranslated([] { throw VykError::Error("m", "C", "f"); }), VykError::Error);
}

namespace {
void reportToStandardError(const std::string& description) { std::fprintf(stderr, "reported: %s\n", description.c_str()); }

// Kept out of line, so the exception has to travel from a called function into the noexcept one.
__attribute__((noinline)) void throwError() { throw VykError::Error("x", "y", "z"); }
// When an exception would leave a noexcept function, C++ calls std::terminate instead of unwinding
// further.
void throwsThroughNoexcept() noexcept { throwError(); }
} // namespace

TEST(UnexpectedHandlerDeath, BadExceptionIsReportedAndEndsTheRunWithMinusOne) {
    // The statement runs in a child process, so neither the installed handler nor the exit touches
    // the other tests. Only the low eight bits of the status reach the parent, which therefore
    // sees -1 as 255. The last argument is matched against the child's standard error, where the
    // reporter writes.
    EXPECT_EXIT(
        {
            VykError::setUnexpectedReporter(reportToStandardError);
            VykError::installUnexpectedHandler();
            throwsThroughNoexcept();
        },
        ::testing::ExitedWithCode(255), "reported: Unknown::Unknown: A bad exception was thrown!");
}
