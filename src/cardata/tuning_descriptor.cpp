/*
 * Keeps the parameter map and the names list in step: addParameter is the one place that fills
 * them, clear empties both, and copying and reading go through those two. Text output is built
 * from the map, except for stepsText, which follows the names list.
 */
#include "cardata/tuning_descriptor.h"

#include <cstdio>

namespace VykResource {

namespace {
std::string general(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
} // namespace

TuningDescriptor::TuningDescriptor(const TuningDescriptor& other) {
    // Walking the map means the copy's names list is sorted too: a source filled as "b", "a"
    // yields a copy whose names run "a", "b".
    for (const auto& [key, parameter] : other.parameters)
        addParameter(TuningParameter(parameter));
}

TuningDescriptor& TuningDescriptor::operator=(const TuningDescriptor& other) {
    // Without this test, clear would empty the source before it is copied.
    if (this == &other)
        return *this;
    clear();
    for (const auto& [key, parameter] : other.parameters)
        addParameter(TuningParameter(parameter));
    return *this;
}

TuningParameter* TuningDescriptor::getParameter(const std::string& name) {
    // The pointer stays good until clear, since map entries do not move. Giving the parameter
    // another name through it changes neither the map key nor the names list.
    const auto it = parameters.find(name);
    return it == parameters.end() ? nullptr : &it->second;
}

const TuningParameter* TuningDescriptor::getParameter(const std::string& name) const {
    const auto it = parameters.find(name);
    return it == parameters.end() ? nullptr : &it->second;
}

void TuningDescriptor::addParameter(const TuningParameter& parameter) {
    const std::string name = parameter.getName();
    const auto it = parameters.find(name);
    if (it == parameters.end()) {
        names.push_back(name);
        parameters.emplace(name, parameter);
    } else {
        // A known name keeps its place in the names list, which therefore holds no duplicates.
        it->second = parameter;
    }
}

void TuningDescriptor::clear() {
    parameters.clear();
    names.clear();
}

bool TuningDescriptor::readXml(VykFile::Xml& document) {
    if (!document.hasRootElement())
        return false;
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("TuningFile"))
        return false;
    document.savePosition("");
    // Restoring the position saved after the last good `tp` makes the next search go on from
    // there. Parameters already held are kept or overwritten by name, and a file without a single
    // `tp` still gives true.
    for (;;) {
        document.restorePosition("");
        TuningParameter parameter;
        if (!parameter.readXml(document))
            break;
        document.savePosition("");
        addParameter(parameter);
    }
    return true;
}

void TuningDescriptor::writeXml(VykFile::Xml& document) const {
    document.insertElement("TuningFile", "", false, false);
    document.descend();
    for (const auto& [key, parameter] : parameters)
        parameter.writeXml(document);
    document.ascend();
}

std::ostream& TuningDescriptor::writeXmlText(std::ostream& stream) const {
    VykFile::Xml document;
    document.insertElement("TuningFile", "", false, false);
    document.descend();
    for (const auto& [key, parameter] : parameters)
        parameter.writeXml(document);
    stream << document.getText();
    return stream;
}

std::string TuningDescriptor::stepsText() const {
    std::string text;
    for (const std::string& name : names)
        if (const TuningParameter* parameter = getParameter(name))
            text += ' ' + name + '=' + std::to_string(parameter->getStep());
    return text;
}

void TuningDescriptor::dump(std::ostream& stream) const {
    stream << "CarDes name(NYI)\n";
    stream << "IDname, [displayname] step = LabelValue (labelRangeMin,labelRangeMax) labelUnits DF$= "
              "'displayFormat'\n";
    for (const auto& [key, p] : parameters) {
        stream << "   " << p.getName() << " [" << p.getDisplayName() << "] " << " " << p.getStep() << " of "
               << p.getSteps() << " = " << general(p.getLabelValue()) << " ( " << general(p.getLabelRangeMin())
               << " , " << general(p.getLabelRangeMax()) << " ) " << p.getFourthText() << " DF$= '"
               << p.getDisplayFormat() << "'\n";
        if (p.getDiscreteCount() > 0) {
            // The step count bounds this loop, not the list length; steps beyond the list print 0.
            for (int i = 0; i < p.getSteps(); ++i) {
                stream << "step " << i << " = " << general(p.getDiscreteValue(i)) << "\n";
                stream.flush();
            }
        }
    }
}

} // namespace VykResource
