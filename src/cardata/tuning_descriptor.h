#pragma once
// One tune of one car: tuning parameters by name, plus the names in the order they were first
// added (the order the tunable car descriptor applies them in). Every other walk (copy, file,
// listing) runs in name order. Tools and tests read and write tuning files; the game does not.

#include "cardata/tuning_parameter.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace VykResource {

class TuningDescriptor {
public:
    TuningDescriptor() = default;
    // Adds copies of the source's parameters in name order.
    TuningDescriptor(const TuningDescriptor& other);
    TuningDescriptor& operator=(const TuningDescriptor& other);
    virtual ~TuningDescriptor() = default;

    // The stored parameter (changed in place through the pointer), or null.
    TuningParameter* getParameter(const std::string& name);
    const TuningParameter* getParameter(const std::string& name) const;
    // Stores a copy under its name; a new name is appended to the names list.
    void addParameter(const TuningParameter& parameter);
    void clear();

    const std::vector<std::string>& getNames() const { return names; }
    const std::map<std::string, TuningParameter>& getParameters() const { return parameters; }
    std::size_t size() const { return parameters.size(); }

    // Reads a TuningFile document; false when it has no root or no TuningFile element. A `tp`
    // without name or step ends the reading; what was read before it stays.
    bool readXml(VykFile::Xml& document);
    // Inserts a TuningFile element after the current element and writes every parameter.
    void writeXml(VykFile::Xml& document) const;
    // A whole TuningFile document as text.
    std::ostream& writeXmlText(std::ostream& stream) const;
    // The human-readable listing.
    void dump(std::ostream& stream) const;
    // Every parameter's step in names order, " name=step" each, for one line of a debug trace.
    std::string stepsText() const;

private:
    std::map<std::string, TuningParameter> parameters;
    std::vector<std::string> names;
};

} // namespace VykResource
