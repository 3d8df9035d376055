// Compiles arbitrary text as expressions of any count and as a list, and evaluates what compiles.
#include "chart/rundoc/rpn_compiler.h"

#include <cstdint>
#include <string>

namespace {

class FuzzExpression : public CRpnExpression {
public:
    // The index is the name's length: "x" gives 1, "ab" gives 2, and three characters or more are
    // unknown.
    int FindVariable(const std::string& name) override { return name.size() < 3 ? static_cast<int>(name.size()) : -1; }
    int FindConstant(const std::string& name, double& value) override {
        value = 1.5;
        return name == "K" ? 0 : -1;
    }
    // Echoing the index ties the argument count to the name's length, so "ab", found as 2, takes
    // two arguments.
    int GetArgumentCount(int index) override { return index; }
    std::string GetVariableName(int index) override { return std::to_string(index); }

protected:
    double VariableValue(int index) override { return index; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FuzzExpression e;
    try {
        e.CompileChecked(CRpnCompiler::kAnyCount, text.c_str());
        std::vector<double> values;
        e.EvaluateList(values);
    } catch (const CRpnError& error) {
        (void)error.Description();
    }
    // A separate try lets the list form run even if the first compile threw, on the same object
    // with whatever state that left.
    try {
        e.CompileListChecked(text.c_str());
        (void)e.Evaluate();
    } catch (const CRpnError&) {
    }
    return 0;
}
