/*
 * Drives the car-data readers with small documents built from text and checks the numbers, steps
 * and error messages that come back. One path goes through a one-field record, where readValue
 * fills a float and may leave an adjustment bound to that float. The other builds an adjustment
 * set straight from a subtree, so its values are seen before any copy changes them. Binding is by
 * address, so the copy tests check which object a bound pointer leads to. The last tests call the
 * list, tooth-pair and step-rounding helpers directly, with no document.
 */
#include "cardata/cdf_base.h"
#include "cardata/cardata_local.h"
#include "cardata/cdf_suspension.h"
#include "core/error.h"

#include "cardata/cardata_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykCarDataTest::adjustment;
using VykCarDataTest::atRoot;

// A record with one registered number, read from <carFile><mass>...</mass></carFile>.
class MassRecord : public CDFBase {
public:
    MassRecord() { registerValues({&mass}); }
    // Registration takes the address of mass, so the copy registers its own field instead of
    // relying on the source's. An adjustment carried over must end up bound to this object's mass;
    // otherwise a tune applied to the copy would write into the source.
    MassRecord(const MassRecord& other) : CDFBase(other), mass(other.mass) {
        registerValues({&mass});
        copyAdjustments(other);
    }
    void read(VykFile::Xml& document) {
        // An absent element skips readValue and leaves the default standing, while an empty one is
        // read and gives 0.
        if (document.findChild("mass"))
            readValue(document, mass);
    }
    // No case writes 77, so finding it shows that the field was left alone.
    float mass = 77.0f;
};

// Returning by value may run the copy constructor, which snaps adjustments onto their step grid.
// The adjusted masses used here already lie on the grid: 190 is step 1 of 180 to 200 in 3 steps.
MassRecord readMass(const std::string& inner) {
    auto document = atRoot("<carFile>" + inner + "</carFile>");
    MassRecord record;
    record.read(*document);
    return record;
}

TEST(CDFValueRule, PlainNumbersEmptyElementsAndAdjustments) {
    struct Case {
        const char* text;
        float expected;
        std::size_t adjustments;
    } cases[] = {
        {"<mass>200</mass>", 200.0f, 0},
        {"<mass></mass>", 0.0f, 0},          // empty: 0, not the record default
        {"", 77.0f, 0},                      // absent: the default
        {"<mass>  1.5e2 </mass>", 150.0f, 0},
        {"<mass>200<adjustment><steps>3</steps><engrRange><min>180</min><max>200</max></engrRange>"
         "<default type=\"engr\">190</default></adjustment></mass>",
         190.0f, 1},  // an element holding both text and an adjustment takes the adjustment
    };
    for (const Case& c : cases) {
        const MassRecord record = readMass(c.text);
        EXPECT_FLOAT_EQ(record.mass, c.expected) << c.text;
        // Stops the test on a wrong count, so the index below never reaches into an empty list.
        ASSERT_EQ(record.getAdjustments().size(), c.adjustments) << c.text;
        if (c.adjustments == 1) {
            EXPECT_EQ(record.getAdjustments()[0]->boundValue, &record.mass);
        }
    }
}

// A number field holding no number, a number with more after it, or one past the float range, is
// a damaged file: it refuses the file naming the field and the text it holds, where "5abc" once
// read as 5 and "0x10" or a thousand digits as 0.
TEST(CDFValueRule, TextThatIsNoUsableNumberRefusesTheFile) {
    // This is 10 to the 999th, too large even for a double. 1e99 fits a double but not a float,
    // and 1e30 fits a float, so only the field's own range refuses it.
    const std::string thousandDigits = "<mass>1" + std::string(999, '0') + "</mass>";
    const struct {
        std::string text;
        const char* said;
    } cases[] = {
        {"<mass>heavy</mass>", "mass is not a number: \"heavy\""},
        {"<mass>  1.5e2kg</mass>", "mass is not a number: \"  1.5e2kg\""},
        {"<mass>5abc</mass>", "mass is not a number: \"5abc\""},
        {"<mass>0x10</mass>", "mass is not a number: \"0x10\""},
        {"<mass>1.5 2</mass>", "mass is not a number: \"1.5 2\""},
        {thousandDigits, "mass is not a finite number: \"1000000000"},
        {"<mass>1e99</mass>", "mass is not a finite number: \"1e99\""},
        {"<mass>-1e99</mass>", "mass is not a finite number: \"-1e99\""},
        {"<mass>1e30</mass>", "mass is 1e+30, not within -1e+06 to 1e+06"},
    };
    for (const auto& c : cases) {
        try {
            readMass(c.text);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.text << " was read";
        } catch (const VykError::Error& error) {
            // Searches for a part of the description, which lets the thousand-digit case give only
            // the first ten digits.
            EXPECT_EQ(error.getDescription().find(c.said) != std::string::npos, true) << error.getDescription();
        }
    }
    // A number too small for a float is 0, a number all the same.
    EXPECT_FLOAT_EQ(readMass("<mass>1e-99</mass>").mass, 0.0f);
}

// The reader's own result (no copy): read into a heap object and keep it.
std::unique_ptr<CDFAdjustmentSet> readRaw(const std::string& subtree) {
    auto document = atRoot("<carFile><x>" + subtree + "</x></carFile>");
    document->findChild("x");
    document->descend();
    // Kept on the heap because copying a set snaps its value and clears boundValue, which would
    // hide what the reader produced.
    return std::make_unique<CDFAdjustmentSet>(*document);
}

TEST(CDFAdjustmentSet, ValueAndStepDerivation) {
    struct Case {
        const char* name;
        std::string subtree;
        // The step is the default's place on the grid, rounded to nearest: label 160 on 100 to 200
        // is 0.6 of the way, times 2 intervals is 1.2, so step 1.
        int step;
        // A ranged value is rebuilt from its step, so default 2.6 becomes step 3 and 3 * 8 / 4 =
        // 6. The engr kind keeps the written number instead. With one step or none there is no
        // interval to divide by, and the other kinds take the midpoint.
        float value;
        // 2 for the exact word DISCRETE, otherwise 0 in these cases.
        int valueType;
    } cases[] = {
        {"engr keeps the written default",
         adjustment("<steps>11</steps><engrRange><min>0</min><max>10</max></engrRange><default type=\"engr\">3.4</default>"),
         3, 3.4f, 0},
        {"label converts to engineering",
         adjustment("<steps>3</steps><engrRange><min>0</min><max>1</max></engrRange><labelRange><min>100</min>"
                    "<max>200</max></labelRange><default type=\"label\">160</default>"),
         1, 0.5f, 0},
        {"step kind on a ranged adjustment",
         adjustment("<steps>5</steps><engrRange><min>0</min><max>8</max></engrRange><default>2.6</default>"), 3,
         6.0f, 0},
        {"discrete takes the nearest index unclamped",
         adjustment("<steps>2</steps><engrRange><min>0</min><max>8</max></engrRange><default type=\"engr\">1.6</default>",
                    " type=\"DISCRETE\""),
         2, 2.0f, 2},
        {"one step, label kind: midpoint",
         adjustment("<steps>1</steps><engrRange><min>2</min><max>4</max></engrRange><default type=\"label\">9</default>"),
         0, 3.0f, 0},
        {"one step, engr kind keeps the default",
         adjustment("<steps>1</steps><engrRange><min>2</min><max>4</max></engrRange><default type=\"engr\">9</default>"),
         0, 9.0f, 0},
        {"zero steps clamp to -1",
         adjustment("<steps>0</steps><engrRange><min>2</min><max>4</max></engrRange><default>1</default>"), -1, 3.0f,
         0},
        {"lower-case discrete word is ranged",
         adjustment("<steps>5</steps><engrRange><min>0</min><max>8</max></engrRange><default>2.6</default>",
                    " type=\"discrete\""),
         3, 6.0f, 0},
    };
    for (const Case& c : cases) {
        const auto set = readRaw(c.subtree);
        EXPECT_TRUE(set->present) << c.name;
        EXPECT_EQ(set->step, c.step) << c.name;
        EXPECT_FLOAT_EQ(set->value, c.value) << c.name;
        EXPECT_EQ(set->valueType, c.valueType) << c.name;
    }
}

TEST(CDFAdjustmentSet, TextsUnitsAndSearchOrder) {
    const auto set = readRaw(adjustment(
        "<idName>gear1</idName><labelName>Early</labelName><engrRange unit=\"ft\"><min>0</min><max>1</max></engrRange>"
        "<labelRange unit=\"in\"><min>0</min><max>12</max></labelRange><displayFormat></displayFormat>"));
    EXPECT_EQ(set->idName, "gear1");
    EXPECT_EQ(set->engrUnit, "ft");
    EXPECT_EQ(set->labelUnits, "in");
    EXPECT_FLOAT_EQ(set->labelRangeMax, 12.0f);
    EXPECT_EQ(set->labelName, "");  // written before engrRange: not found
    // An element written empty gives an empty text; the absent one below gives "2".
    EXPECT_EQ(set->displayFormat, "");
    const auto plain = readRaw(adjustment("<labelName>Late</labelName>"));
    EXPECT_EQ(plain->labelName, "Late");
    EXPECT_EQ(plain->displayFormat, "2");
    EXPECT_EQ(plain->idName, "None");
    const auto absent = readRaw("");
    EXPECT_FALSE(absent->present);
}

TEST(CDFAdjustmentSet, CopySnapsOntoTheStepGrid) {
    const auto read = readRaw(adjustment(
        "<steps>11</steps><engrRange><min>0</min><max>10</max></engrRange><default type=\"engr\">3.4</default>"));
    // A non-null marker that is never dereferenced; it only shows that the copy drops the binding.
    read->boundValue = reinterpret_cast<float*>(0x10);
    const CDFAdjustmentSet copy(*read);
    EXPECT_FLOAT_EQ(copy.value, 3.0f);
    EXPECT_EQ(copy.step, 3);
    EXPECT_EQ(copy.boundValue, nullptr);
    CDFAdjustmentSet embedded;
    embedded.steps = 5;
    embedded.engrRangeMax = 1.0f;
    embedded.valueType = 0;
    embedded.value = 0.6f;
    // 0.6 of the way over 4 intervals is 2.4, which rounds to step 2, and 2 / 4 gives 0.5.
    const CDFAdjustmentSet second(embedded);
    EXPECT_EQ(second.step, 2);
    EXPECT_FLOAT_EQ(second.value, 0.5f);
}

TEST(CDFBase, GetAdjustmentOfAPlainNumberIsAFixedDescription) {
    const MassRecord record = readMass("<mass>200</mass>");
    const CDFAdjustmentSet fixed = record.getAdjustment(record.mass);
    // With no adjustment in the file, the description is a single step whose range closes on the
    // current value.
    EXPECT_EQ(fixed.steps, 1);
    EXPECT_EQ(fixed.idName, "None");
    EXPECT_FLOAT_EQ(fixed.engrRangeMin, 200.0f);
    EXPECT_FLOAT_EQ(fixed.labelRangeMax, 200.0f);
    EXPECT_FLOAT_EQ(fixed.value, 200.0f);
}

TEST(CDFBase, CopiesOfCopiesDriveTheirOwnNumbers) {
    const MassRecord source = readMass(
        "<mass><adjustment><idName>m</idName><steps>3</steps><engrRange><min>100</min><max>300</max></engrRange>"
        "<default type=\"engr\">200</default></adjustment></mass>");
    const MassRecord first(source);
    MassRecord second(first);
    ASSERT_EQ(second.getAdjustments().size(), 1u);
    EXPECT_EQ(second.getAdjustments()[0]->boundValue, &second.mass);
    *second.getAdjustments()[0]->boundValue = 300.0f;
    EXPECT_FLOAT_EQ(second.mass, 300.0f);
    EXPECT_FLOAT_EQ(first.mass, 200.0f);
    EXPECT_FLOAT_EQ(source.mass, 200.0f);
    std::vector<CDFAdjustmentSet*> collected;
    // Unlike a plain copy of a set, a collected one keeps its binding, and the caller must delete
    // it.
    second.collectAdjustments(collected);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0]->boundValue, &second.mass);  // collected copies stay bound
    delete collected[0];
}

TEST(CDFDiscreteData, ItemsAndTeeth) {
    const std::string text = "12 / 34,13/ 33";
    EXPECT_EQ(VykCarData::listItemCount(text), 2);
    EXPECT_EQ(VykCarData::listItem(text, 1), "13/ 33");
    EXPECT_EQ(VykCarData::listItem(text, 2), "");
    EXPECT_EQ(VykCarData::listItem(text, -1), "");
    struct Case {
        const char* item;
        int stored, a, b;
    } cases[] = {{"12 / 34", 2, 12, 34}, {" 7/8", 2, 7, 8}, {"9", 1, 9, -5}, {"x", 0, -4, -5},
                 {"99999999999 / 3", 0, -4, -5}};
    for (const Case& c : cases) {
        // Distinct starting values show which outputs were written: "9" stores only a, and the
        // overflowing first number stops the parse before the 3.
        int a = -4;
        int b = -5;
        EXPECT_EQ(VykCarData::parseTeethPair(c.item, a, b), c.stored) << c.item;
        EXPECT_EQ(a, c.a) << c.item;
        EXPECT_EQ(b, c.b) << c.item;
    }
}

TEST(CDFNumbers, SaturatingStepConversions) {
    // Adds one half and truncates, so 2.5 becomes 3.0 and gives 3.
    EXPECT_EQ(VykCarData::nearestStep(2.5), 3);
    EXPECT_EQ(VykCarData::nearestStep(-0.7), 0);  // -0.2 truncates toward zero
    EXPECT_EQ(VykCarData::nearestStep(std::nan("")), 0);
    // Converting a double outside the int range is undefined in C++, so huge inputs must saturate
    // first; the bounds check only the side and rough size.
    EXPECT_GT(VykCarData::nearestStep(1e30), 2000000000);
    EXPECT_LT(VykCarData::nearestStep(-1e30), -2000000000);
}

} // namespace
