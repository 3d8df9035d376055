/*
 * Checks how a tuning parameter converts between steps and values, and how a descriptor keeps
 * parameters by name. A parameter holds a step index next to a raw value: the setters turn a
 * number in engineering or label units into a step, and the queries turn a step back into a value
 * in either unit. The descriptor tests build on that by adding, copying, writing, reading and
 * dumping parameters and comparing their steps. Out-of-range steps, empty ranges and ties have
 * fixed results, which the tables of cases spell out.
 */
#include "cardata/tuning_descriptor.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using VykResource::TuningDescriptor;
using VykResource::TuningParameter;

// The third argument is the step and the fourth the number of steps, so these parameters start at
// step 0. The name also serves as display name, and the label range is 0 to 1 unless given.
TuningParameter rangedParameter(const std::string& name, int steps, float lo, float hi, float llo = 0, float lhi = 1) {
    return TuningParameter(name, name, 0, steps, lo, hi, "u", llo, lhi, "lu", TuningParameter::kStepIndex, 0, "2");
}

TEST(TuningParameter, DefaultsAndValueAtStep) {
    const TuningParameter fresh;
    EXPECT_EQ(fresh.getSteps(), 0);
    EXPECT_EQ(fresh.getStep(), 0);
    EXPECT_EQ(fresh.getValueType(), 2);
    EXPECT_EQ(fresh.getDisplayFormat(), "2");
    EXPECT_FALSE(fresh.getIsDiscrete());
    const TuningParameter p = rangedParameter("p", 11, 0, 10, 100, 200);
    // Eleven steps put 1 between engineering values and 10 between label values. Units 0 selects
    // the engineering range, and 1 the label range: step 5 is 100 + 5 * 10 = 150. The last case
    // shows 7 being treated like 1. Indices are held to 0..10, so 20 gives 10 and -4 gives 0.
    struct Case {
        int units, index;
        float expected;
    } cases[] = {{0, 3, 3.0f}, {0, 20, 10.0f}, {0, -4, 0.0f}, {1, 5, 150.0f}, {7, 10, 200.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(p.getValueAtStep(c.units, c.index), c.expected) << c.units << " " << c.index;
    // With fewer than two steps there is no spacing to divide the range by, so the value is the
    // middle of the range whatever the index: (2 + 4) / 2 = 3 and (10 + 20) / 2 = 15.
    for (int steps : {0, 1}) {
        TuningParameter flat = rangedParameter("f", steps, 2, 4, 10, 20);
        EXPECT_FLOAT_EQ(flat.getValueAtStep(0, 5), 3.0f);
        EXPECT_FLOAT_EQ(flat.getValueAtStep(1, -5), 15.0f);
        flat.setValueInEngineeringUnits(3.0f);
        EXPECT_EQ(flat.getStep(), steps - 1);  // 0 steps clamp to -1
        EXPECT_FLOAT_EQ(flat.getRawValue(), 3.0f);
    }
}

TEST(TuningParameter, SettersSnapToTheNearestStep) {
    // The raw value is that of the step reached, in engineering units, and not the number passed
    // in: 3.4 becomes step 3 with 3.0, and 3.5 rounds up to step 4. A label of 160 lies 60 above
    // 100 at 10 a step, so it is step 6 with a raw value of 6.
    struct Case {
        const char* name;
        bool label;
        float value;
        int step;
        float raw;
    } cases[] = {{"engr 3.4", false, 3.4f, 3, 3.0f}, {"engr 3.5", false, 3.5f, 4, 4.0f},
                 {"engr beyond", false, 99.0f, 10, 10.0f}, {"engr below", false, -3.0f, 0, 0.0f},
                 {"label 160", true, 160.0f, 6, 6.0f}};
    for (const Case& c : cases) {
        TuningParameter p = rangedParameter("p", 11, 0, 10, 100, 200);
        c.label ? p.setValueInLabelUnits(c.value) : p.setValueInEngineeringUnits(c.value);
        EXPECT_EQ(p.getStep(), c.step) << c.name;
        EXPECT_FLOAT_EQ(p.getRawValue(), c.raw) << c.name;
        // The type remembers which setter came last, 1 for label and 0 for engineering units; the
        // raw value does not follow it.
        EXPECT_EQ(p.getValueType(), c.label ? 1 : 0) << c.name;
    }
    // Three steps over 100 to 200 are 50 apart, so 160 is 1.2 steps up and snaps to step 1, which
    // is 0.5 in engineering units.
    TuningParameter three = rangedParameter("t", 3, 0, 1, 100, 200);
    three.setValueInLabelUnits(160.0f);
    EXPECT_EQ(three.getStep(), 1);
    EXPECT_FLOAT_EQ(three.getRawValue(), 0.5f);
    TuningParameter reversed = rangedParameter("r", 5, 4, 0);
    reversed.setStep(2);
    reversed.setValueInEngineeringUnits(1.0f);
    EXPECT_EQ(reversed.getStep(), 2);  // empty or reversed range: step kept
    // The raw value is still worked out from the kept step: 4 + 2 * (0 - 4) / 4 = 2.
    EXPECT_FLOAT_EQ(reversed.getRawValue(), 2.0f);
    TuningParameter stored = rangedParameter("s", 5, 0, 4);
    stored.setStep(40);  // setStep stores as given; queries stay safe
    EXPECT_EQ(stored.getStep(), 40);
    EXPECT_FLOAT_EQ(stored.getValue(), 4.0f);
    stored.setStepClamped(40);
    EXPECT_EQ(stored.getStep(), 4);
}

TEST(TuningParameter, DiscreteSnapNearestAndSmallerOnTies) {
    // Both orders of the list are tried so that a tie is seen to go to the smaller value and not
    // to the lower index.
    for (bool descending : {false, true}) {
        TuningParameter p("g", "g", 0, 3, 0, 1, "", 0, 1, "", 0, 0, "2");
        const float values[] = {1.5f, 2.0f, 2.5f};
        for (int i = 0; i < 3; ++i)
            p.addDiscreteValue(values[descending ? 2 - i : i]);
        // 2.25 lies midway between 2.0 and 2.5 and goes to 2.0; 1.75 goes to 1.5, which is step 0
        // ascending and step 2 descending. Values beyond either end take the nearest end.
        struct Case {
            float value;
            int ascendingStep;
        } cases[] = {{2.25f, 1}, {2.3f, 2}, {0.0f, 0}, {9.0f, 2}, {1.75f, 0}};
        for (const Case& c : cases) {
            p.setValueInEngineeringUnits(c.value);
            const int expected = descending ? 2 - c.ascendingStep : c.ascendingStep;
            EXPECT_EQ(p.getStep(), expected) << c.value << (descending ? " descending" : " ascending");
            EXPECT_FLOAT_EQ(p.getRawValue(), c.value);  // a discrete snap keeps the value
        }
        // Index 3 is one past the list and gives 0. Unlike the steps of a range, a discrete index
        // is not pulled back to the last entry.
        EXPECT_FLOAT_EQ(p.getValueAtStep(0, 3), 0.0f);
        EXPECT_EQ(p.getDiscreteLabel(0), "");
    }
}

TEST(TuningParameter, CopyTakesTheValueOfTheStepAndDiscreteFromLabels) {
    // Step 3 of five over 0 to 8 is worth 6, but the raw value given is 7.5. The copy works its
    // raw value out from the step, so the 7.5 is not carried over, while the label type is.
    TuningParameter p("c", "c", 3, 5, 0, 8, "", 0, 100, "", TuningParameter::kLabel, 7.5f, "1");
    const TuningParameter copy(p);
    EXPECT_FLOAT_EQ(copy.getRawValue(), 6.0f);
    EXPECT_EQ(copy.getValueType(), 1);
    p.addDiscreteValue(1.0f);  // values without labels: the copy is not discrete
    EXPECT_FALSE(TuningParameter(p).getIsDiscrete());
    // One label beside the value is enough for the assigned parameter to count as discrete.
    p.addDiscreteLabel("one");
    TuningParameter target = rangedParameter("x", 2, 0, 1);
    target.addDiscreteLabel("a");
    target.addDiscreteLabel("b");
    target = p;
    EXPECT_TRUE(target.getIsDiscrete());
    EXPECT_EQ(target.getDiscreteLabel(1), "");  // assignment empties the target's lists first
}

TEST(TuningParameter, ReadNormalisesTextsAndSnaps) {
    VykFile::Xml document;
    document.parseText("<TuningFile><tp><name>  fuel \t\n  load  </name><step>4</step></tp></TuningFile>");
    // The reader works from the document's current position, so the search is reset and placed on
    // TuningFile before the first tp is asked for.
    document.setCurrent(0, 0, 0);
    document.findSibling("TuningFile");
    TuningParameter p;
    ASSERT_TRUE(p.readXml(document));
    // Runs of blanks, tabs and line breaks shrink to one blank and the ends are trimmed. With no
    // display name in the text, the cleaned name is used for both.
    EXPECT_EQ(p.getName(), "fuel load");
    EXPECT_EQ(p.getDisplayName(), "fuel load");
    // There is no adjustment and so no steps, which makes the written 4 end as -1, just as setting
    // a value did on a parameter with 0 steps.
    EXPECT_EQ(p.getStep(), -1);
    EXPECT_FLOAT_EQ(p.getRawValue(), 0.5f);
    EXPECT_FALSE(p.readXml(document));  // no further tp
}

// B is added before A so that adding order and name order differ. B stands at step 4. A's label of
// 45 in 0 to 90 is step 2 of five, which is -1 + 2 * 0.5 = 0 in engineering units.
TuningDescriptor sampleDescriptor() {
    TuningDescriptor d;
    TuningParameter b = rangedParameter("B", 11, 0, 10, 100, 200);
    b.setValueInEngineeringUnits(4.0f);
    TuningParameter a("A", "Alpha", 2, 5, -1, 1, "rad", 0, 90, "deg", TuningParameter::kLabel, 45.0f, "1");
    a.setValueInLabelUnits(45.0f);
    d.addParameter(b);
    d.addParameter(a);
    // A copy made here would list A before B, and the test of adding order counts on B coming
    // first.
    return d;
}

TEST(TuningDescriptor, NamesKeepAddingOrderCopiesUseNameOrder) {
    TuningDescriptor d = sampleDescriptor();
    EXPECT_EQ(d.getNames(), (std::vector<std::string>{"B", "A"}));
    const TuningDescriptor copy(d);
    EXPECT_EQ(copy.getNames(), (std::vector<std::string>{"A", "B"}));
    // Lookup is by exact case, and an unknown name gives a null pointer.
    EXPECT_EQ(d.getParameter("a"), nullptr);
    EXPECT_EQ(d.size(), 2u);
    // Assignment empties its target first, so assigning a descriptor to itself has to be
    // recognised or both names would be lost.
    const TuningDescriptor& same = d;
    d = same;
    EXPECT_EQ(d.getNames().size(), 2u);
    TuningDescriptor other;
    other.addParameter(rangedParameter("Z", 2, 0, 1));
    other = copy;
    EXPECT_EQ(other.getNames(), (std::vector<std::string>{"A", "B"}));
    other.clear();
    EXPECT_EQ(other.getParameter("A"), nullptr);
    // After clear the list of names must be as empty as the lookup; leftover names would make this
    // count 3.
    other.addParameter(rangedParameter("Q", 2, 0, 1));
    EXPECT_EQ(other.getNames().size(), 1u);
}

// A parameter whose value was last given in label units used to be written with type "label"
// and the engineering number, so it read back at another step; it is written as "engr".
TEST(TuningDescriptor, FileRoundTripKeepsStepsOfLabelValuedParameters) {
    const TuningDescriptor d = sampleDescriptor();
    std::ostringstream text;
    d.writeXmlText(text);
    // The 0 is the engineering value of A's step 2, not the label value of 45 that was set.
    EXPECT_NE(text.str().find("<default type=\"engr\">0</default>"), std::string::npos) << text.str();
    VykFile::Xml document;
    ASSERT_TRUE(document.parseText(text.str().c_str()));
    TuningDescriptor back;
    ASSERT_TRUE(back.readXml(document));
    // B was added first, yet the names come back sorted.
    ASSERT_EQ(back.getNames(), (std::vector<std::string>{"A", "B"}));
    for (const char* name : {"A", "B"}) {
        const TuningParameter& original = *d.getParameter(name);
        const TuningParameter& read = *back.getParameter(name);
        EXPECT_EQ(read.getStep(), original.getStep()) << name;
        EXPECT_EQ(read.getSteps(), original.getSteps()) << name;
        EXPECT_FLOAT_EQ(read.getEngrRangeMin(), original.getEngrRangeMin()) << name;
        EXPECT_FLOAT_EQ(read.getLabelRangeMax(), original.getLabelRangeMax()) << name;
        EXPECT_EQ(read.getEngrUnit(), original.getEngrUnit()) << name;
        EXPECT_EQ(read.getFourthText(), original.getFourthText()) << name;
        EXPECT_EQ(read.getDisplayFormat(), original.getDisplayFormat()) << name;
        // The display name does not survive the round trip: A was given "Alpha" and reads back as
        // "A".
        EXPECT_EQ(read.getDisplayName(), name);
    }
}

TEST(TuningDescriptor, ReadingRules) {
    VykFile::Xml document;
    // The tp named z has no step. It is not taken, and reading ends there, because w, which does
    // have one, is missing from the result as well.
    document.parseText("<TuningFile><tp><name>x</name><step>1</step><adjustment><steps>3</steps><default>1</default>"
                       "</adjustment></tp><tp><name>y</name><step>0</step></tp><tp><name>x</name><step>0</step>"
                       "<adjustment><steps>3</steps><default>2</default></adjustment></tp><tp><name>z</name></tp>"
                       "<tp><name>w</name><step>0</step></tp></TuningFile>");
    TuningDescriptor d;
    ASSERT_TRUE(d.readXml(document));
    EXPECT_EQ(d.getNames(), (std::vector<std::string>{"x", "y"}));
    // The step comes from the adjustment's default of 2 and not from the tp's own step of 0. The
    // replaced x keeps its first place in the names.
    EXPECT_EQ(d.getParameter("x")->getStep(), 2);  // the later tp wins
    VykFile::Xml other;
    other.parseText("<carFile/>");
    EXPECT_FALSE(d.readXml(other));
    VykFile::Xml empty;
    EXPECT_FALSE(d.readXml(empty));
    // Neither failed read touched the parameters already held, so a descriptor stays usable after
    // being given the wrong document.
    EXPECT_EQ(d.size(), 2u);
}

TEST(TuningDescriptor, DumpListing) {
    std::ostringstream empty;
    TuningDescriptor().dump(empty);
    EXPECT_EQ(empty.str(),
              "CarDes name(NYI)\nIDname, [displayname] step = LabelValue (labelRangeMin,labelRangeMax) labelUnits "
              "DF$= 'displayFormat'\n");
    TuningDescriptor d;
    TuningParameter g("gear1", "Gear 1", 1, 2, 0, 1, "", 0, 1, "", 2, 1, "2");
    g.addDiscreteValue(2.5f);
    g.addDiscreteValue(2.25f);
    g.addDiscreteLabel("12 / 30");
    g.addDiscreteLabel("12 / 27");
    d.addParameter(g);
    std::ostringstream listing;
    d.dump(listing);
    // For a discrete parameter the number after the step is the listed value, 2.25 at step 1,
    // while the brackets show the label range. The step lines print the values, not labels such as
    // "12 / 27".
    EXPECT_NE(listing.str().find("   gear1 [Gear 1]  1 of 2 = 2.25 ( 0 , 1 )  DF$= '2'\nstep 0 = 2.5\nstep 1 = 2.25\n"),
              std::string::npos)
        << listing.str();
}

} // namespace
